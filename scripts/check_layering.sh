#!/bin/bash
# Checks that includes follow the library layering: core <- codec <- readers (dwg, dxf) <-
# renderer, with clip and text beside the readers. Prints every offending include line and
# exits 1 when there is one; exits 0 when the tree is sound.
#
#   scripts/check_layering.sh [SOURCE_DIR]     (default: the folder above this script)
#
# Rules:
# - a header in F/detail/ is included only from inside F (its sources, tests and fuzz targets);
# - the sources of each library folder (tests and fuzz targets apart) include only the
#   folders listed for it below: the toolkit never includes the kit or the front end, the front
#   end reaches the toolkit only through toolkit/session/, and only the front end's kit
#   binding (frontend/kit_host/) includes kit/. The programs in tools/ and bench/ stand above
#   every library and may include any of them;
# - the kit's rows come from its CMakeLists.txt files: a library's folder (or a room of it)
#   and a program's folder include only their own library and the kit libraries its DEPS
#   names; the core's first room (ids) includes no other room, the others reach one another.
#   A folder nested in another row's folder is checked by its own row only, and every kit
#   folder holding sources needs its row;
# - nothing under kit/, its tests and fuzz targets included, includes toolkit/ or frontend/;
# - what each front-end source really pulls in, through every project header it includes and
#   those headers' own includes, holds no toolkit header outside toolkit/session/: the door's
#   headers include only the door's and standard headers.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# The folders (or single headers) each library folder's own sources may include besides itself.
session="toolkit/session/"
declare -A allowed=(
  [common/glyph_outline]=""
  [common/polygon_clip]=""
  [common/checksums]=""
  [toolkit/core]=""
  [toolkit/codec]="toolkit/core/ common/checksums/"
  [toolkit/dwg]="toolkit/core/ toolkit/codec/"
  [toolkit/dxf]="toolkit/core/ toolkit/codec/"
  [toolkit/dump]="toolkit/core/ toolkit/codec/"
  [toolkit/clip]="toolkit/core/ toolkit/codec/ common/polygon_clip/"
  [toolkit/text]="toolkit/core/ toolkit/codec/"
  [toolkit/proxy]="toolkit/core/ toolkit/codec/ toolkit/text/"
  [toolkit/solids]="toolkit/core/"
  [toolkit/render]="toolkit/core/ toolkit/codec/ toolkit/clip/ toolkit/text/ toolkit/proxy/ toolkit/solids/"
  [toolkit/session]="toolkit/core/ toolkit/codec/ toolkit/dwg/ toolkit/dxf/ toolkit/clip/ toolkit/text/ toolkit/proxy/ toolkit/render/ toolkit/solids/"
  [frontend/platform]=""
  [frontend/settings]="frontend/platform/"
  [frontend/files]="frontend/platform/ frontend/settings/"
  [frontend/pdf]="frontend/platform/ toolkit/session/drawing_host.h"
  [frontend/fonts]="frontend/platform/ frontend/settings/ frontend/pdf/ $session"
  [frontend/convert]="frontend/platform/ frontend/settings/ frontend/files/ frontend/pdf/ frontend/fonts/ $session"
  [frontend/kit_host]="frontend/convert/ kit/host/ kit/rx/"
  [frontend/ui]="frontend/platform/ frontend/settings/ frontend/files/ frontend/pdf/ frontend/fonts/ frontend/convert/"
  [frontend/app]="frontend/platform/ frontend/settings/ frontend/files/ frontend/pdf/ frontend/fonts/ frontend/convert/ frontend/ui/ frontend/kit_host/"
  # The screenshots program converts as the dialog program does, with the real drawing kit.
  [frontend/ui/qt/screens]="frontend/platform/ frontend/settings/ frontend/files/ frontend/pdf/ frontend/fonts/ frontend/convert/ frontend/ui/ frontend/kit_host/"
)

# The kit's rows, read from its CMakeLists.txt files: "folder allowed..." per line.
kit_rows() {
  python3 - <<'ROWS'
import glob, os, re

command = re.compile(r'\b(mireval_library|mireval_program)\(([^()]*)\)')
words = ('SOURCES', 'DEPS', 'TEST_DEPS', 'ROOMS', 'SEEDS')
targets = []  # (kind, name, folder, {word: [values]})
for listing in sorted(glob.glob('kit/**/CMakeLists.txt', recursive=True)):
    folder = os.path.dirname(listing)
    text = re.sub(r'#.*', '', open(listing, encoding='utf-8').read())
    for kind, body in command.findall(text):
        name, *rest = body.split()
        args, current = {word: [] for word in words}, None
        for token in rest:
            if token in words:
                current = token
            elif current:
                args[current].append(token)
        targets.append((kind, name, folder, args))
library_folder = {name: folder for kind, name, folder, _ in targets if kind == 'mireval_library'}

def uses(args):
    return ' '.join(library_folder[dep] + '/' for dep in args['DEPS'] if dep in library_folder)

for kind, name, folder, args in targets:
    if kind == 'mireval_library':
        print(folder, uses(args))
        rooms = [folder + '/' + room for room in args['ROOMS']]
        for position, room in enumerate(rooms):
            print(room, uses(args), ' '.join(other + '/' for other in rooms if position > 0))
        continue
    sources = [source for source in args['SOURCES'] if '$' not in source]
    if not sources or sources[0].split('/')[0] in ('tests', 'fuzz'):
        continue
    program_folder = os.path.normpath(os.path.join(folder, os.path.dirname(sources[0])))
    print(program_folder, uses(args))
ROWS
}
if [ -d kit ]; then
  while read -r folder uses; do allowed[$folder]=$uses; done < <(kit_rows)
fi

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

# The rows of the folders nested in folder, as a pattern of path starts ("^(a/|b/)"), or a
# pattern that matches nothing.
nested_rows() {
  local other list=""
  for other in "${!allowed[@]}"; do
    [[ $other == "$1"/* ]] && list+="${list:+|}$other/"
  done
  echo "^(${list:-\$^})"
}

# Each library folder's sources include only what its row allows.
project='#[[:space:]]*include[[:space:]]*"(toolkit|kit|frontend|tools|bench)/'
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  pattern=$(tr ' ' '\n' <<<"$folder/ ${allowed[$folder]}" | grep -v '^$' | sed 's/[.]/\\./g' | paste -sd'|')
  wrong=$(includes "$folder" | grep -vE "^$folder/(.*/)?(tests|fuzz)/" | grep -vE "$(nested_rows "$folder")" |
          grep -E "$project" |
          grep -vE "#[[:space:]]*include[[:space:]]*\"($pattern)")
  [ -n "$wrong" ] && report "$folder includes beyond what it may ($folder/ ${allowed[$folder]}):" <<<"$wrong"
done

# Kit folders holding sources without a row of their own.
if [ -d kit ]; then
  untabled=$(find kit -type f \( -name '*.h' -o -name '*.cpp' \) -not -path '*/tests/*' \
               -not -path '*/fuzz/*' -printf '%h\n' | sort -u |
             while read -r dir; do [ -n "${allowed[$dir]+set}" ] || echo "$dir"; done)
  [ -n "$untabled" ] && report "kit folders holding sources outside every library and program in kit/**/CMakeLists.txt:" <<<"$untabled"
  # The kit stands apart from the toolkit and the front end, tests and fuzz targets included.
  foreign=$(includes kit | grep -E '#[[:space:]]*include[[:space:]]*"(toolkit|frontend)/')
  [ -n "$foreign" ] && report "kit sources including the toolkit or the front end:" <<<"$foreign"
fi

# What each front-end source pulls in: its quoted includes that name files of the tree, their
# own includes, and so on (the walk the compiler makes). Prints "source pulls in header
# (through chain)" for every toolkit header outside toolkit/session/ reached.
if [ -d frontend ]; then
  pulled=$(python3 - <<'WALK'
import os, re
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
direct = {}
def includes(path):
    if path not in direct:
        with open(path, encoding='utf-8', errors='replace') as f:
            direct[path] = [h for h in include.findall(f.read()) if os.path.isfile(h)]
    return direct[path]
for top, dirs, files in os.walk('frontend'):
    dirs[:] = sorted(d for d in dirs if d not in ('tests', 'fuzz'))
    for name in sorted(files):
        if not name.endswith(('.h', '.cpp')):
            continue
        source = os.path.join(top, name)
        via, queue = {source: []}, [source]
        while queue:
            current = queue.pop(0)
            for header in includes(current):
                if header in via:
                    continue
                via[header] = via[current] + [header]
                if header.startswith('toolkit/') and not header.startswith('toolkit/session/'):
                    chain = ' -> '.join(via[current]) or 'itself'
                    print(f'{source} pulls in {header} (through {chain})')
                else:
                    queue.append(header)
WALK
)
  [ -n "$pulled" ] && report "front-end sources pulling in toolkit headers outside toolkit/session/:" <<<"$pulled"
fi

exit $status
