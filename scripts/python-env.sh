# Sourced by the other scripts: picks the Python environment they run in and puts it first on
# PATH, as activating it would, so that `python3`, pytest, cmake and ninja are the environment's.
# A venv the user has activated (VIRTUAL_ENV) comes first, then the checkout's .venv, which
# scripts/setup.sh makes. Without either, the python3 on PATH is used as it is, with a note.
# Sets PYTHON (exported, so that scripts run from here use the same interpreter).
quarn_checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ -n "${VIRTUAL_ENV:-}" ] && [ -x "$VIRTUAL_ENV/bin/python" ]; then
  quarn_venv=$VIRTUAL_ENV
elif [ -x "$quarn_checkout/.venv/bin/python" ]; then
  quarn_venv=$quarn_checkout/.venv
else
  quarn_venv=""
fi
if [ -n "$quarn_venv" ]; then
  export VIRTUAL_ENV=$quarn_venv
  case "$PATH" in
    "$quarn_venv/bin:"*) ;;
    *) export PATH=$quarn_venv/bin:$PATH ;;
  esac
  unset PYTHONHOME
  export PYTHON=$quarn_venv/bin/python
else
  if [ -z "${QUARN_PYTHON_NOTED:-}" ]; then
    echo "note: no Python environment (scripts/setup.sh makes .venv): using $(command -v python3)" >&2
    export QUARN_PYTHON_NOTED=1
  fi
  export PYTHON=python3
fi
unset quarn_checkout quarn_venv
