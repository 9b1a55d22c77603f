/*
 * Runs one port's service as a straight line of steps: open, identify, pick the image, transfer.
 * Each step that cannot go on returns its ending at once, and the facts emitted up to then tell
 * how far the service came. serve_port wraps these steps and settles what a lost link meant.
 */
#include "serve_port.hpp"

#include "device_check.hpp"
#include "transfer.hpp"

namespace updater {
namespace {

using talvex::system::ModeUpdate;

// udev was asked when the port appeared, before the device could restart and leave the bus.
Opening opening_of(talvex_sp::UsbIdentity usb, const Environment& environment) {
    // Stays empty when the socket is unknown or the environment has no lookup. The lookup has to
    // come before the return below, which moves `usb.socket` away.
    std::string label;
    if (!usb.socket.empty() && environment.socket_label)
        label = environment.socket_label(usb.socket);
    return Opening{.usb_serial = std::move(usb.serial),
                   .usb_vendor = std::move(usb.vendor),
                   .usb_product = std::move(usb.product),
                   .socket = std::move(usb.socket),
                   .socket_label = std::move(label)};
}

// Gone is tested first, so a device that left or a cut service is not reported as a port that
// failed to open. Only a failure of kind Busy gives PortInUse; with no failure noted it is
// FailedToConnect.
Ending unopened_ending(const talvex_sp::Link& link) {
    if (link.gone()) return Ending::Disconnected;
    const auto* failure = link.open_failure();
    const bool busy = failure != nullptr && failure->kind == talvex_sp::LinkFailureKind::Busy;
    return busy ? Ending::PortInUse : Ending::FailedToConnect;
}

// The division is between whole numbers, so `block_count` counts full blocks.
ImageChosen chosen(const CatalogueImage& image) {
    return ImageChosen{.file = image.image.path,
                       .version = image.image.header.version,
                       .sha256 = image.sha256,
                       .block_count = static_cast<std::uint16_t>(image.image.data.size() /
                                                                 talvex::file::block_size)};
}

// Only Ready and Update start a transfer, and only then is `resends` handed on; the other modes
// send nothing and leave it untouched.
Ending act_on_mode(talvex_sp::Link& link, const talvex::file::EncryptedBinary& image,
                   ModeUpdate mode, const Environment& environment, const Emit& emit,
                   std::uint32_t& resends) {
    switch (mode) {
        case ModeUpdate::Ready:
        case ModeUpdate::Update:
            return update(link, image, environment, emit, resends);
        case ModeUpdate::Complete:
            return Ending::AlreadyComplete;
        case ModeUpdate::RunApplication:
            return Ending::ApplicationMode;
        default:
            return Ending::NotCompleted;
    }
}

// Every step of a service, to the ending it reached; a gone link reads as Disconnected here.
ServiceEnd serve_steps(const ServiceOrder& order, const Environment& environment,
                       const CatalogueSnapshot& catalogue, const Emit& emit) {
    // Emitted before the port is tried, so a port that never opens still gets a record: Recorder
    // ignores facts that come before an Opening.
    emit(opening_of(order.usb, environment));
    const auto link = open_within_window(order.port, environment);
    if (!link->is_connected()) return {unopened_ending(*link), 0};
    emit(Connected{});

    const auto answer = check_device_information(*link, environment, emit);
    if (answer.heard == DeviceAnswer::Heard::DeviceGone) return {Ending::Disconnected, 0};
    // Nothing means no Information arrived in the whole window. An answer in a mode that cannot be
    // updated passes on and is judged by act_on_mode.
    if (answer.heard == DeviceAnswer::Heard::Nothing) return {Ending::NoAnswer, 0};
    const auto& information = answer.information;
    const auto model = information.model_number;
    // A model number off the table reads as None: the device answered, but as no model we know.
    if (model == talvex::system::ModelNumber::None) return {Ending::UnknownModel, 0};
    // Sent before the catalogue is asked, so the record names the model and version even when
    // there is no image for it.
    emit(Identified{
        .model = model, .device_version = information.version, .mode = information.mode_update});

    const auto* image = catalogue.for_model(model);
    if (image == nullptr) return {Ending::NoImageForModel, 0};
    emit(chosen(*image));
    ServiceEnd end;
    // `end.resends` is passed by reference and filled during the transfer, so the count is kept
    // whichever ending comes back.
    end.ending =
        act_on_mode(*link, image->image, information.mode_update, environment, emit, end.resends);
    return end;
}

}  // namespace

ServiceEnd serve_port(const ServiceOrder& order, const Environment& environment,
                      const CatalogueSnapshot& catalogue, const Emit& emit) {
    auto end = serve_steps(order, environment, catalogue, emit);
    // Only Disconnected is reinterpreted, since a cut also shows as a gone link. An ending reached
    // before the cut stands, and without a ServiceCut Disconnected stays.
    if (end.ending == Ending::Disconnected && order.cut != nullptr)
        end.ending = gone_ending(order.cut->reason());
    return end;
}

}  // namespace updater
