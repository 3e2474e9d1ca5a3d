#!/usr/bin/env bash
# Re-saves each drawing with the kit (kitresave) and checks the copies with readers nobody here
# wrote and with the converter, one line per file and copy:
#   NAME FORM: sound, ink within L % (page P: D %, IoU I; ...)
#   NAME FORM: FAULT; ...           each check that fails, then the pages' figures
#   NAME: not read by the kit: WHY  a drawing the kit does not read (a newer version) is passed
#                                   over
# The forms: "dxf" and "binary dxf" (R2000 DXF, text and binary), with --r12 "r12 dwg" and
# "r12 dxf", or with --dwg "dwg" (R2000 DWG). The checks of every copy:
#   not re-saved: REASON          kitresave failed (its first line)
#   ezdxf: N errors (FIRST)       ezdxf's readfile, then its audit, of a DXF copy (a copy
#                                 readfile refuses as it refuses the DXF original is only noted)
#   damaged copy (CODE)           `hctdump --check` of a DWG copy (`hctdump` of an R12 DXF copy,
#                                 which the check does not cover) does not answer 0
#   kinds differ: K a→b, ...      an R2000 copy's entity count by kind (kitdump, every block)
#                                 differs from the original's
#   not converted: REASON         mireval wrote no PDF of the copy
#   ink: ...                      an R2000 copy's page differs by more than L % of the
#                                 original's ink (scripts/ink_compare.py), or an R12 copy leaves
#                                 blank a page the original inks (an R12 copy has the pages of
#                                 model space and one paper layout, noted "pages A B": the other
#                                 layouts' entities stay in blocks)
# Warnings: kitresave's warnings are kept in the work folder (NAME.FORM.warnings). With
# --again each copy is re-saved in its own form and a warning that re-save gives and the first
# did not is a fault ("new warnings on re-save: ...").
# Exits 0 when every copy is sound, else 1.
# Usage: kit-copy-check.sh BUILD_DIR [--r12 | --dwg] [--again] [--limit PERCENT] [FILE...]
#   FILE   default: every drawing under $MIREVAL_DRAWINGS_DIR, else the build's
#          MIREVAL_DRAWINGS_DIR, else ../shared/drawings (dwg/*.dwg and dxf/*.dxf)
set -uo pipefail
build=$1
shift
r12=
dwg=
again=
limit=1
while [ "${1:-}" = "--r12" ] || [ "${1:-}" = "--dwg" ] || [ "${1:-}" = "--again" ] || [ "${1:-}" = "--limit" ]; do
  case $1 in
    --r12) r12=1; shift ;;
    --dwg) dwg=1; shift ;;
    --again) again=1; shift ;;
    --limit) limit=$2; shift 2 ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
configured=$(sed -n 's/^MIREVAL_DRAWINGS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
drawings=${MIREVAL_DRAWINGS_DIR:-${configured:-$(cd "$here/../.." && pwd)/shared/drawings}}
files=("$@")
if [ ${#files[@]} -eq 0 ]; then files=("$drawings"/dwg/*.dwg "$drawings"/dxf/*.dxf); fi
source "$here/kit-compare.sh"
kit_compare_start "$build" "kit copy check"
# The converter runs without a screen and with settings of its own.
export QT_QPA_PLATFORM=offscreen HOME="$work/home" TZ=UTC0
mkdir -p "$HOME"

# ezdxf's readfile and audit of COPY: "" when both are clean, else "ezdxf: N errors (FIRST)" or
# "ezdxf: not read (WHY)"; a copy readfile refuses as it refuses the ORIGINAL DXF file (the same
# first line) is told apart: "ezdxf: not read, as the original (WHY)", which is no fault.
ezdxf_faults() {
  /usr/bin/python3 - "$@" <<'EOF' 2>/dev/null || echo "ezdxf: not read"
import sys, ezdxf
def refusal(path):
    try:
        return None, ezdxf.readfile(path)
    except Exception as error:
        return str(error).splitlines()[0][:160], None
why, doc = refusal(sys.argv[1])
if why is not None:
    alike = len(sys.argv) > 2 and refusal(sys.argv[2])[0] == why
    print("ezdxf: not read%s (%s)" % (", as the original" if alike else "", why))
    sys.exit(0)
auditor = doc.audit()
if auditor.errors:
    print("ezdxf: %d errors (%s)" % (len(auditor.errors), auditor.errors[0].message[:120]))
EOF
}

# Entity counts by kind as the kit reads the file, "KIND COUNT" sorted.
kinds_of() {
  "$bin/kitdump" "$1" 2>/dev/null | awk '$1 == "ENTITY" { n[$2]++ } END { for (k in n) print k, n[k] }' | sort
}

# The kinds whose counts differ: "K a→b, ...".
kinds_differing() {
  join -a1 -a2 -e0 -o 0,1.2,2.2 <(kinds_of "$1") <(kinds_of "$2") |
    awk '$2 != $3 { printf "%s%s %s→%s", sep, $1, $2, $3; sep = ", " }'
}

convert() {  # DRAWING PDF: mireval's conversion; the reason when it wrote nothing
  rm -f "$2"
  local said
  said=$("$bin/mireval" /InFile "$1" /OutFile "$2" /Hide 2>&1 </dev/null)
  if [ ! -s "$2" ]; then echo "${said:-no PDF}" | head -1; fi
}

if [ -n "$r12" ] && [ -n "$dwg" ]; then echo "kit-copy-check.sh: --r12 and --dwg are two runs" >&2; exit 2; fi
if [ -n "$r12" ]; then forms=("r12 dwg" "r12 dxf"); elif [ -n "$dwg" ]; then forms=("dwg"); else forms=("dxf" "binary dxf"); fi
for drawing in "${files[@]}"; do
  name=$(basename "$drawing")
  # Drawings of versions the kit does not read (newer than 2010) are only named.
  if ! reason=$("$bin/kitdump" "$drawing" 2>&1 >/dev/null); then
    echo "$name: not read by the kit: $(echo "${reason#kitdump: }" | head -1)"
    continue
  fi
  original="$work/$name.pdf"
  reason=$(convert "$drawing" "$original")
  if [ -n "$reason" ]; then
    echo "$name: the original is not converted: $reason"
    continue
  fi
  for form in "${forms[@]}"; do
    tag=${form// /_}
    options=()
    case $form in
      "binary dxf") options=(--binary); copy="$work/$name.$tag.dxf" ;;
      "r12 dwg") options=(--r12); copy="$work/$name.$tag.dwg" ;;
      "r12 dxf") options=(--r12); copy="$work/$name.$tag.dxf" ;;
      dwg) copy="$work/$name.$tag.dwg" ;;
      *) copy="$work/$name.$tag.dxf" ;;
    esac
    faults=()
    notes=()
    if ! said=$("$bin/kitresave" "${options[@]}" "$drawing" "$copy" 2>&1); then
      echo "$name $form: not re-saved: $(echo "${said#kitresave: }" | head -1)"
      status=1
      continue
    fi
    echo "$said" >"$work/$name.$tag.warnings"
    if [ -n "$again" ]; then
      copy2="$work/$name.$tag.again.${copy##*.}"
      if ! said2=$("$bin/kitresave" "${options[@]}" "$copy" "$copy2" 2>&1); then
        faults+=("not re-saved again: $(echo "${said2#kitresave: }" | head -1)")
      else
        # A warning names the file it is about: compare them without the names.
        new=$(comm -13 <(echo "$said" | sed "s|$drawing|FILE|g;s|$copy|FILE|g" | sort -u) \
                       <(echo "$said2" | sed "s|$copy2|FILE|g;s|$copy|FILE|g" | sort -u) | head -3 | paste -sd ';')
        [ -n "$new" ] && faults+=("new warnings on re-save: $new")
      fi
    fi
    if [ "${copy##*.}" = dxf ]; then
      found=$(ezdxf_faults "$copy" $([ "${drawing##*.}" = dxf ] && echo "$drawing"))
      case $found in
        "") ;;
        *", as the original"*) notes+=("$found") ;;
        *) faults+=("$found") ;;
      esac
    fi
    if [ -n "$r12" ] || [ "${copy##*.}" = dwg ]; then
      # The check covers DWG files; an R12 DXF copy is read whole by the toolkit's dump instead.
      if [ "${copy##*.}" = dwg ]; then "$bin/hctdump" --check "$copy" >/dev/null 2>&1; else "$bin/hctdump" "$copy" >/dev/null 2>&1; fi
      answer=$?
      [ "$answer" -ne 0 ] && faults+=("damaged copy ($answer)")
    fi
    if [ -z "$r12" ]; then
      differing=$(kinds_differing "$drawing" "$copy")
      [ -n "$differing" ] && faults+=("kinds differ: $differing")
    fi
    pdf="$work/$name.$tag.pdf"
    reason=$(convert "$copy" "$pdf")
    figures=
    if [ -n "$reason" ]; then
      faults+=("not converted: $reason")
    else
      if [ -n "$r12" ]; then check=(--ink-where-inked --fewer-pages); else check=(--limit "$limit"); fi
      compared=$(python3 "$here/ink_compare.py" "${check[@]}" "$original" "$pdf")
      answer=$?
      figures=$(echo "$compared" | sed -n 's/^page \([0-9]*\): ink [0-9]* [0-9]*, differing [0-9]* (\([0-9.]*\) %), IoU \([0-9.]*\)$/page \1: \2 %, IoU \3/p;s/^page \([0-9]*\): \(missing\|sizes.*\)$/page \1: \2/p' |
                paste -sd ';' | sed 's/;/; /g')
      pagecount=$(echo "$compared" | sed -n 's/^pages //p')
      [ "$answer" -ne 0 ] && faults+=("ink (pages $pagecount)")
      # R12 holds one paper layout: the others' entities stay as blocks, their pages go.
      if [ -n "$r12" ] && [ "${pagecount% *}" != "${pagecount#* }" ]; then notes+=("pages $pagecount"); fi
    fi
    if [ ${#faults[@]} -eq 0 ]; then
      if [ -n "$r12" ]; then verdict="sound, ink on every inked page"; else verdict="sound, ink within $limit %"; fi
      [ ${#notes[@]} -ne 0 ] && verdict="$verdict; ${notes[*]}"
      echo "$name $form: $verdict ($figures)"
      rm -f "$copy" "$pdf"
    else
      (IFS=';'; echo "$name $form: ${faults[*]// ;/;} ($figures)")
      status=1
    fi
  done
  rm -f "$original"
done
exit $status
