# Bash completion for kanafix. Installed as
# share/bash-completion/completions/kanafix; source it by hand to try it.

_kanafix() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  # One candidate a line: names may hold spaces.
  local IFS=$'\n'

  # The options that take a value, and what the value is.
  case $prev in
    -o|--output-dir|--temp-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return 0
      ;;
    --log|--files-from|--password-file)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return 0
      ;;
    -j|--jobs)
      COMPREPLY=($(compgen -W $'1\n2\n4\n8' -- "$cur"))
      return 0
      ;;
  esac

  local word ended=0
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == -- ]] && ended=1
  done
  if [[ $ended -eq 0 && $cur == -* ]]; then
    local options="-o --output-dir --in-place -n --dry-run --list-fonts --json -j --jobs
      --files-from -0 --null --log --temp-dir --embed --substitute --no-substitutes
      --list-substitutes --password --password-file -h --help --version"
    COMPREPLY=($(IFS=$' \t\n' compgen -W "$options" -- "$cur"))
    return 0
  fi

  # Inputs: PDF files (either case) and folders to go into.
  COMPREPLY=($(compgen -f -X '!*.[pP][dD][fF]' -- "$cur") $(compgen -d -- "$cur"))
  compopt -o filenames 2>/dev/null
  return 0
}
complete -F _kanafix kanafix
