# Sourced by the scripts: their own lines are written in UTF-8 here and shown
# in the charset of the user's locale, so that a CP949 or EUC-KR terminal
# reads them right.

# The charset the terminal expects, as iconv names it.
terminal_charset() {
  local charset
  charset=$(locale charmap 2>/dev/null) || charset=UTF-8
  case "$charset" in
    ''|ANSI_X3.4-1968) echo UTF-8 ;;
    *) echo "$charset" ;;
  esac
}

# Prints its arguments as one line in the terminal's charset.
say() {
  local charset
  charset=$(terminal_charset)
  if [ "$charset" = UTF-8 ]; then
    printf '%s\n' "$*"
  else
    local converted
    if converted=$(printf '%s' "$*" | iconv -f UTF-8 -t "$charset//TRANSLIT" 2>/dev/null); then
      printf '%s\n' "$converted"
    else
      printf '%s\n' "$*"
    fi
  fi
}

# The same on standard error.
say_error() { say "$@" >&2; }
