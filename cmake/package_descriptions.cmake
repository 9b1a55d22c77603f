# What each Debian package is, in the words of its control file: the first line is the synopsis,
# the rest the extended description. The same text goes to /usr/share/doc/PACKAGE/README.
set(VELKAR_DESCRIPTION_cli [=[
firmware updater for Velkar drones, in a terminal
velkar_updater_cli updates a Velkar drone, controller, radio link, tester or
monitor plugged in by USB: it notices the new serial port, asks the device who
it is, picks the matching image from /var/lib/velkar-updater/firmware and sends
it while a full-screen terminal display shows progress, the time remaining and
the outcome. Each served device is noted in the update record
/var/log/velkar-updater/updates.jsonl.

It needs no graphical libraries: it suits a board without a display. The
window program is in velkar-updater-gtk.]=])

set(VELKAR_DESCRIPTION_gtk [=[
firmware updater for Velkar drones, in a window
velkar_updater updates a Velkar drone, controller, radio link, tester or
monitor plugged in by USB: it notices the new serial port, asks the device who
it is, picks the matching image from /var/lib/velkar-updater/firmware and sends
it while a window shows progress, the time remaining and the outcome. Each
served device is noted in the update record
/var/log/velkar-updater/updates.jsonl.

The window is drawn by the program's own UI engine, libsciter-gtk.so, on GTK 3
and WebKitGTK. The terminal program is in velkar-updater-cli.]=])

set(VELKAR_DESCRIPTION_common [=[
firmware updater for Velkar drones, shared files
The files that the terminal and the window updater share: the firmware folder
/var/lib/velkar-updater/firmware, into which members of the dialout group copy
the images; the folder of the update record, /var/log/velkar-updater; the
udev rule that gives the dialout group access to USB serial adapters; and the
alert and recording rules for a line's Prometheus, in
/usr/share/velkar-updater/prometheus.

On purge the firmware folder is kept while it holds images.]=])

set(VELKAR_DESCRIPTION_tools [=[
tools for Velkar firmware images and a simulated device
velkar_fwinfo shows the header of firmware images and tells which files the
updaters would skip and why. velkar_mkimage writes sample images for tests and
demonstrations (never real firmware). velkar_devsim plays a device of the
family on a pseudo-terminal or serial port, so that an updater can be tried
without hardware, and checks the image it received byte for byte.]=])

set(VELKAR_DESCRIPTION_development [=[
Velkar protocol library and serial link - development files
The static libraries talvex (frames, receiver, message dispatcher, message
records, device identity and firmware image of the Velkar device family) and
talvex_sp (the serial link to one device and the udev port listing), with
their C++20 headers.

Programs find them with find_package(talvex) in CMake, which gives
talvex::talvex and talvex::sp, or with the pkg-config module talvex.]=])
