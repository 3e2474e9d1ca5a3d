# The checks the bench scripts make before they run, sourced by them. Each function names the
# script (its first argument) in its message and stops the script with status 2 when its check
# fails.

# release_program NAME BIN_DIR: sets program to the release mireval of BIN_DIR.
release_program() {
  program=$2/mireval
  if [ ! -x "$program" ]; then
    echo "$1: no program $program (build the release programs first)" >&2
    exit 2
  fi
}

# drawings_present NAME DRAWING...: every drawing is a file.
drawings_present() {
  local name=$1 drawing
  shift
  for drawing in "$@"; do
    if [ ! -f "$drawing" ]; then
      echo "$name: no drawing $drawing" >&2
      exit 2
    fi
  done
}

# tools_present NAME TOOL...: every tool (a command, or a program's path) can be run.
tools_present() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$name: needs $tool" >&2
      exit 2
    fi
  done
}
