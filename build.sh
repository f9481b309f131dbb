#!/usr/bin/env bash
# Builds Horavant and either starts the window (run) or runs every test (test),
# the second time in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Installs what is missing with apt-get when run as root.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev fonts-liberation fonts-dejavu-core python3-icalendar locales)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}"
    else
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

build() {
    local dir=$1; shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

case "${1:-}" in
    run)
        install_missing
        build build
        exec ./build/horavant
        ;;
    test)
        install_missing
        status=0
        build build
        ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
        # The same suite again under AddressSanitizer and
        # UndefinedBehaviorSanitizer: any report fails the test it came from.
        build build-asan -DHORAVANT_SANITIZE=ON
        ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=1
        exit $status
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
