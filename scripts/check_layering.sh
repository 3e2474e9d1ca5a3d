#!/bin/bash
# Checks that includes follow the library layering: core <- codec <- readers (dwg, dxf) <-
# renderer, with clip and text beside the readers. Prints every offending include line and
# exits 1 when there is one; exits 0 when the tree is sound.
#
#   scripts/check_layering.sh [SOURCE_DIR]     (default: the folder above this script)
#
# Rules:
# - a header in F/detail/ is included only from inside F (its sources, tests and fuzz targets);
# - nothing in toolkit/ (its programs in toolkit/tools apart) includes kit/ or frontend/;
# - the sources of each toolkit folder (tests and fuzz targets apart) include only the toolkit
#   folders listed for it below.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# The toolkit folders each folder's own sources may include (besides itself).
declare -A allowed=(
  [core]=""
  [codec]="core"
  [dwg]="core codec"
  [dxf]="core codec"
  [clip]="core codec"
  [text]="core codec"
  [render]="core codec clip text"
)

status=0
report() {  # header, then the offending lines
  echo "$1"
  sed 's/^/  /'
  status=1
}

# All include lines of C++ sources below the given folders: "path:line:#include ...".
includes() {
  grep -rn --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.cc' \
    --exclude-dir='build*' --exclude-dir=.git \
    -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" 2>/dev/null
}

# Headers in F/detail/ included from outside F.
detail=$(includes . | sed 's#^\./##' |
         awk -F: '{ split($0, q, "\""); t = q[2]; i = index(t, "/detail/");
                    if (i > 0 && index($1, substr(t, 1, i)) != 1) print }')
[ -n "$detail" ] && report "headers of a detail/ folder included from outside their folder:" <<<"$detail"

# The toolkit below the front end and the kit. Its programs in toolkit/tools are not part of
# its libraries: hctdraw writes PDF through the front end's writer.
upward=$(includes toolkit | grep -v '^toolkit/tools/' | grep -E '#[[:space:]]*include[[:space:]]*"(kit|frontend)/')
[ -n "$upward" ] && report "toolkit includes of kit/ or frontend/:" <<<"$upward"

# Each toolkit folder's sources include only the folders below it.
for folder in "${!allowed[@]}"; do
  [ -d "toolkit/$folder" ] || continue
  permitted="$folder ${allowed[$folder]}"
  pattern=$(tr ' ' '\n' <<<"$permitted" | grep -v '^$' | paste -sd'|')
  wrong=$(includes "toolkit/$folder" | grep -vE "^toolkit/$folder/(.*/)?(tests|fuzz)/" |
          grep -E '#[[:space:]]*include[[:space:]]*"toolkit/' |
          grep -vE "#[[:space:]]*include[[:space:]]*\"toolkit/($pattern)/")
  [ -n "$wrong" ] && report "toolkit/$folder includes beyond $(sed 's/ *$//' <<<"$permitted" | tr ' ' ','):" <<<"$wrong"
done

exit $status
