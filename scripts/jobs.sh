# Sourced by the build scripts: the number of parallel jobs, from -j N (or
# -jN, --jobs N) among the script's arguments, else $JOBS, else every core.
# Leaves it in $jobs (and in JOBS for the scripts they call) and the other
# arguments in "$@".
jobs=${JOBS:-}
rest=()
while (($#)); do
    case $1 in
        -j | --jobs)
            (($# >= 2)) || { echo "$0: $1 takes a job count" >&2; exit 2; }
            jobs=$2
            shift 2
            ;;
        --jobs=*) jobs=${1#--jobs=}; shift ;;
        -j*) jobs=${1#-j}; shift ;;
        *) rest+=("$1"); shift ;;
    esac
done
set -- "${rest[@]}"
unset rest
jobs=${jobs:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "$0: the job count must be a whole number from 1 (got \"$jobs\")" >&2; exit 2; }
export JOBS=$jobs
