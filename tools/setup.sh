#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks to build and test the project; does nothing when all is there.
#
#   tools/setup.sh host   enough to build and run the node on this machine
#   tools/setup.sh all    also the cross compilers, Wine, qemu, the test peers and libpng's source
set -euo pipefail

host_packages=(ccache cmake g++ make ninja-build)
cross_packages=(dpkg-dev g++-mingw-w64-i686-posix g++-mipsel-linux-gnu libz-mingw-w64-dev qemu-user)
check_packages=(
    clang-19 clang-format-19 clang-tidy-19 git googletest libclang-rt-19-dev libpng-dev
    python3 python3-numpy python3-pytest python3-pytest-timeout python3-pytest-xdist zlib1g-dev
)
desktop_packages=(
    fonts-wine imagemagick pulseaudio pulseaudio-utils wine wine32:i386 wine32-preloader:i386 xauth xdotool xvfb
)
peer_packages=(
    ax25-apps bind9-dnsutils bsdutils curl direwolf dnsmasq-base espeak-ng ffmpeg iproute2 iputils-ping
    lftp libasound2-plugins mount multimon-ng netbase pngcheck python3-pil python3-scapy sox strace tshark tzdata
    util-linux
)

dependencies=$(cd "$(dirname "$0")/.." && pwd)/.deps

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

is_installed() {
    dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qx installed
}

update_package_lists() {
    as_root apt-get -qq update || echo "Some package lists could not be updated; going on with the rest."
}

install_missing() {
    local package missing=()
    for package; do
        is_installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "Installing: ${missing[*]}"
    [[ "${missing[*]}" != *:i386* ]] || as_root dpkg --add-architecture i386
    update_package_lists
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -qq install --no-install-recommends "${missing[@]}" >/dev/null
}

# Goes to a scratch folder, in which `private_apt` runs apt on the sources that are put into ./sources.
enter_private_apt() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$dependencies" "$work"/{sources,lists/partial,cache}
    cd "$work"
}

private_apt() {
    "$1" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/sources" -o Dir::State::Lists="$work/lists" \
        -o Dir::Cache="$work/cache" -o APT::Sandbox::User="$(id -un)" -qq "${@:2}"
}

# MinGW has no libpng package, so the Windows build compiles Debian's source. It also carries PngSuite for the tests.
fetch_libpng() (
    [ ! -f "$dependencies/libpng/png.h" ] || return 0

    echo "Fetching the source of libpng into $dependencies"
    enter_private_apt
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.{list,sources}; do
        [ -f "$list" ] || continue
        sed -E '/^deb-src /d; s/^deb /deb-src /; s/^Types:.*/Types: deb-src/' "$list" >"sources/$(basename "$list")"
    done
    private_apt apt-get update 2>/dev/null || true

    # The newest version that is listed is not always served.
    for version in $(private_apt apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -urV); do
        private_apt apt-get source "libpng1.6=$version" &>/dev/null || continue
        mv libpng1.6-*/ "$dependencies/libpng"
        return 0
    done
    echo "No source package of libpng could be fetched." >&2
    return 1
)

# For a machine that cannot execute 32-bit x86 programs; see tools/wine/wine. Under the qemu of Debian 12 itself, Wine's
# threads crash at random, so this takes the one static program from the backports.
fetch_emulator() (
    if [ -x "$dependencies/qemu-i386" ] || /lib/ld-linux.so.2 --version &>/dev/null; then
        return 0
    fi

    echo "This machine cannot execute 32-bit x86 programs; fetching qemu-i386 into $dependencies"
    enter_private_apt
    list_mirrors() { apt-get indextargets --format '$(REPO_URI)' 'Origin: Debian' 'Codename: bookworm'; }
    [ -n "$(list_mirrors)" ] || update_package_lists
    echo "deb $(list_mirrors | sed -n 1p) bookworm-backports main" >sources/backports.list
    private_apt apt-get update
    private_apt apt-get download qemu-user/bookworm-backports
    dpkg-deb --extract qemu-user_*.deb .
    mv usr/bin/qemu-i386 "$dependencies"
)

case "${1:-all}" in
host)
    install_missing "${host_packages[@]}"
    ;;
all)
    install_missing "${host_packages[@]}" "${cross_packages[@]}" "${check_packages[@]}" \
        "${desktop_packages[@]}" "${peer_packages[@]}"
    fetch_libpng
    fetch_emulator
    ;;
*)
    echo "usage: $0 [host|all]" >&2
    exit 2
    ;;
esac
