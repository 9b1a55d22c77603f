# 32-bit ARM hard-float Linux, built with Debian's cross compilers against the :armhf packages installed
# in the multiarch folders (scripts/setup-armhf). Tests run through qemu's user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
# Makes find_library and find_package look in /usr/lib/arm-linux-gnueabihf, never in the amd64 folders.
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# Debian's per-triplet pkg-config searches only the armhf .pc files.
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config CACHE FILEPATH "pkg-config for armhf")

# qemu runs the binaries against the host's root, where the armhf libraries sit in their multiarch
# folders; its -L option would hide /sys and /run from libudev.
find_program(VELKAR_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKAR_QEMU_ARM})
