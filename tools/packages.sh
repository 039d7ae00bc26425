# Debian packages the program, its build and its tests need; sourced by ./run
# and ./test. Installs only what dpkg does not already list, so a warm run
# costs nothing. The forms name Arial: fonts-liberation2 brings Liberation
# Sans, fontconfig's metric alias for it, without which a fresh machine draws
# that text in the wider DejaVu Sans and clips it; fonts-wqy-microhei draws
# the Chinese texts.
VELMOR_PACKAGES=(qtbase5-dev qttools5-dev qttools5-dev-tools libhidapi-dev cmake g++ make pkg-config
    qttranslations5-l10n xvfb xauth fonts-wqy-microhei fonts-liberation2 iproute2 util-linux python3)
# Added by ./test for its sanitizer and fuzzing pass.
VELMOR_SANITIZER_PACKAGES=(clang-14 libclang-rt-14-dev)

install_missing() {
    local missing=() p
    for p in "${VELMOR_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}
