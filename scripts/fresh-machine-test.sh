#!/usr/bin/env bash
# Does a new machine need anything by hand? Builds a minimal Debian 12 with debootstrap (git and
# make added, as the README asks of a machine), clones the committed project into it with
# shared/ beside it, and runs the README's `make test` and `make run` there as root with no
# display, as CI does (CI=true, so a test whose tool is missing fails instead of skipping).
# Prints how long each took and how it ended; unmounts whatever it mounted, whatever happens.
#
#   sudo scripts/fresh-machine-test.sh [--cores LIST] [--keep] [FOLDER]
#
# FOLDER holds the new system (default: a new folder under /var/tmp); about 20 GB of disk.
# --cores 0,1 pins both commands to those cores, as on a two-core machine. --keep leaves the
# system in place after the run (it is removed otherwise).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/.." && pwd)

cores="" keep=0 root=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) root=$1; shift ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-test: run it as root (debootstrap and mount need it)" >&2; exit 2; }
for tool in debootstrap git chroot mount; do
  command -v "$tool" >/dev/null || { echo "fresh-machine-test: $tool is missing (apt-get install debootstrap)" >&2; exit 2; }
done
shared=$(cd "$project/../shared" 2>/dev/null && pwd) || { echo "fresh-machine-test: ../shared is not beside the project" >&2; exit 2; }

# The mirror apt already uses, from a deb822 source or a one-line list.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

[ -n "$root" ] || root=$(mktemp -d /var/tmp/velar-fresh.XXXXXX)
mkdir -p "$root"
root=$(cd "$root" && pwd)

mounted=()
cleanup() {
  local status=$?
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || echo "fresh-machine-test: could not unmount ${mounted[i]}" >&2
  done
  # Only a folder with nothing mounted below it may be removed.
  if [ "$keep" -eq 0 ] && ! grep -q " $root[/ ]" /proc/mounts; then rm -rf --one-file-system "$root"; fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mountAt() { mount "$@"; mounted+=("${@: -1}"); }

seconds() { date +%s; }
took() { local s=$(( $(seconds) - $1 )); printf '%d min %02d s' $((s / 60)) $((s % 60)); }

echo "== debootstrap bookworm (minbase, git and make) from $mirror into $root"
start=$(seconds)
debootstrap --variant=minbase --include=git,make,ca-certificates bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log" >&2; echo "fresh-machine-test: debootstrap failed (log: $root.debootstrap.log)" >&2; exit 1; }
rm -f "$root.debootstrap.log"
echo "   done in $(took "$start")"

# / must be a mount point (mount and df inside read it so), then the kernel's file systems.
mountAt --bind "$root" "$root"
mountAt -t proc proc "$root/proc"
mountAt -t sysfs sysfs "$root/sys"
mountAt --bind /dev "$root/dev"
mountAt --bind /dev/pts "$root/dev/pts"
mountAt -t tmpfs -o mode=1777 shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"

echo "== cloning $(git -C "$project" rev-parse --short HEAD) of $project"
mkdir -p "$root/root/src"
git clone -q --no-hardlinks "$project" "$root/root/src/main"
cp -r "$shared" "$root/root/src/shared"

pin=()
[ -z "$cores" ] || pin=(taskset -c "$cores")
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb CI=true "${pin[@]}" bash -c "cd /root/src/main && $1"
}

results=()
for command in "make test" "make run"; do
  echo "== $command${cores:+ (cores $cores)}"
  start=$(seconds)
  if inside "$command" 2>&1 | sed -u 's/^/   /'; then status=passed; else status=FAILED; fi
  results+=("$command: $status in $(took "$start")")
done
echo "== disk used by the new system: $(du -sh --one-file-system "$root" | cut -f1)"
printf '== %s\n' "${results[@]}"
for r in "${results[@]}"; do [[ "$r" == *passed* ]] || exit 1; done
