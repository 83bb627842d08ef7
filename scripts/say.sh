# The one writer of the run command's lines (scripts/run.sh, run-env.sh, postgres.sh). A sentence is given
# as its own words with "%s" where a name goes (a place, a user, a display) and the names apart, so that each
# name reaches the terminal in one form, whoever writes the line: as it is, or, where it holds what a terminal
# would act on or could not show, as the shell writes it ($'...'). Source this file.

# Sets the variable named to a name as a line shows it: as it is, or as the shell writes it ($'...\t...')
# where it holds a control character (C0 or DEL: a line break, a carriage return, a vertical tab or a form
# feed would end the line, a backspace or an escape write over it; C1, U+0080 to U+009F, which a terminal
# may read as the start of a sequence of its own), another character no terminal prints, or bytes that are
# not UTF-8 (each written as its octal escape, so that the name pasted back is the same bytes). Judged in
# UTF-8 whatever the locale, so that every locale shows a name alike. No process.
vr_shown() {
  local LC_ALL=C.UTF-8 vr_shown_quoted
  printf -v vr_shown_quoted '%q' "$2"
  if [[ "$vr_shown_quoted" == "\$'"* ]]; then printf -v "$1" '%s' "$vr_shown_quoted"; else printf -v "$1" '%s' "$2"; fi
}

# Sets the variable named to a sentence or a part of one: its words, each "%s" in them replaced by the next
# name as vr_shown shows it. The words are taken as they are (a "\" is a "\", no other "%" is read): they are
# the script's own, never a name. A part made so may be given as a name to a sentence that holds it: it is
# shown as it is, its names shown already.
vr_say_into() {
  local vr_say_target=$1 vr_say_format=$2 vr_say_line='' vr_say_name
  shift 2
  while [[ "$vr_say_format" == *"%s"* ]]; do
    vr_say_line+=${vr_say_format%%"%s"*}
    vr_say_format=${vr_say_format#*"%s"}
    vr_shown vr_say_name "${1-}"
    [ $# -eq 0 ] || shift
    vr_say_line+=$vr_say_name
  done
  printf -v "$vr_say_target" '%s' "$vr_say_line$vr_say_format"
}

# Writes a sentence on a line of its own: words, then names (see vr_say_into).
vr_say() {
  local vr_say_said
  vr_say_into vr_say_said "$@"
  printf '%s\n' "$vr_say_said"
}

# Writes what a tool said (its own words, which may name a place), each of its lines shown as a name is:
# whole, as the shell writes it, where it holds what vr_shown shows so.
vr_say_words() {
  local vr_say_words_line
  [ -n "$1" ] || return 0
  while IFS= read -r vr_say_words_line || [ -n "$vr_say_words_line" ]; do
    vr_shown vr_say_words_line "$vr_say_words_line"
    printf '%s\n' "$vr_say_words_line"
  done <<<"${1%$'\n'}"
}
