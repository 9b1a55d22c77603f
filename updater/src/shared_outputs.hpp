#pragma once
// The outputs of a bench: several services report at once, so the front end's outputs (and the
// console trace) are called by one thread at a time, and each service's reports also go to its
// port's row.

#include <atomic>
#include <mutex>
#include <string>

#include "outputs.hpp"
#include "voice.hpp"

namespace updater {

// The front end's outputs behind one lock. Once stopped, every call is refused, so that each
// running service ends at its next report.
class SharedOutputs final : public Outputs {
public:
    SharedOutputs(Outputs& outputs, const Voice::Trace& trace) : outputs_(outputs), trace_(trace) {}

    bool model(std::string text) override;
    bool version(std::string text) override;
    bool progress(Progress value) override;
    bool status(std::string text) override;
    bool device(const PortReport& report) override;
    void trace(const std::string& line);

    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    // The status text given last, by whichever service or the engine.
    std::string last_status() const;

private:
    template <class Call>
    bool guarded(Call call);

    Outputs& outputs_;
    const Voice::Trace& trace_;
    mutable std::mutex mutex_;
    std::string last_status_;
    std::atomic<bool> stopped_{false};
};

// One service's outputs: what the face shows for a lone device, and the same news as reports for
// the row of `port`.
class PortOutputs final : public Outputs {
public:
    PortOutputs(std::string port, SharedOutputs& shared)
        : port_(std::move(port)), shared_(shared) {}

    bool model(std::string text) override;
    bool version(std::string text) override;
    bool progress(Progress value) override;
    bool status(std::string text) override;
    bool device(const PortReport& report) override { return shared_.device(report); }

private:
    std::string port_;
    SharedOutputs& shared_;
};

// How far a progress value says the transfer is, in percent.
double progress_percent(const Progress& value);

}  // namespace updater
