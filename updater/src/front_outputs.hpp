#pragma once
// The two front ends' outputs behind the engine's one interface.

#include <string>

#include "outputs.hpp"
#include "updater/channel.hpp"
#include "updater/device_rows.hpp"
#include "updater/window_outputs.hpp"

namespace updater {

// Terminal program: four text channels, and a fifth for the rows of a bench when it is given.
class ChannelOutputs final : public Outputs {
public:
    ChannelOutputs(channel::Sender<std::string>& model, channel::Sender<std::string>& version,
                   channel::Sender<std::string>& progress, channel::Sender<std::string>& status,
                   channel::Sender<PortReport>* devices = nullptr)
        : model_(model),
          version_(version),
          progress_(progress),
          status_(status),
          devices_(devices) {}

    bool model(std::string text) override { return model_.send(std::move(text)); }
    bool version(std::string text) override { return version_.send(std::move(text)); }
    bool progress(Progress value) override;
    bool status(std::string text) override { return status_.send(std::move(text)); }
    bool device(const PortReport& report) override {
        return devices_ == nullptr || devices_->send(report);
    }

private:
    channel::Sender<std::string>& model_;
    channel::Sender<std::string>& version_;
    channel::Sender<std::string>& progress_;
    channel::Sender<std::string>& status_;
    channel::Sender<PortReport>* devices_;
};

// Window program: the page's four script functions.
class PageOutputs final : public Outputs {
public:
    explicit PageOutputs(const WindowOutputs& page) : page_(page) {}

    bool model(std::string text) override { return page_.model(std::move(text)); }
    bool version(std::string text) override { return page_.version(std::move(text)); }
    bool progress(Progress value) override;
    bool status(std::string text) override { return page_.status(std::move(text)); }
    bool device(const PortReport& report) override;

private:
    const WindowOutputs& page_;
    DeviceTable table_;
    bool rows_shown_ = false;
};

}  // namespace updater
