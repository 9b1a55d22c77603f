# 32-bit ARM hard-float Linux, built with Debian's cross compilers against the :armhf packages installed
# in the multiarch folders (scripts/setup-armhf). Tests run through qemu's user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
# Makes find_library and find_package look in /usr/lib/arm-linux-gnueabihf, never in the amd64 folders.
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# Every object is built by this one GCC, so its notes on the argument passing change of GCC 7.1 say
# nothing to us. GCC 12 also warns wrongly about overlapping copies inside std::string's append when
# size_t is 32 bits (GCC bug 105329); the amd64 build keeps that warning.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi -Wno-restrict")
# Debian's per-triplet pkg-config searches only the armhf .pc files.
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config CACHE FILEPATH "pkg-config for armhf")

# qemu runs the binaries against the host's root, where the armhf libraries sit in their multiarch
# folders; its -L option would hide /sys and /run from libudev.
find_program(VELKAR_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKAR_QEMU_ARM})
