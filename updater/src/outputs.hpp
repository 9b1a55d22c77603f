#pragma once
// The narrow way out of the engine: the four report outputs of a front end. Each call hands over an
// owned value and gives false when the front end can no longer take it.

#include <string>

#include "face.hpp"
#include "updater/device_rows.hpp"

namespace updater {

class Outputs {
public:
    virtual ~Outputs() = default;
    virtual bool model(std::string text) = 0;
    virtual bool version(std::string text) = 0;
    virtual bool progress(Progress value) = 0;
    virtual bool status(std::string text) = 0;
    // A report of one port's service on a bench; the face decides when rows are shown.
    virtual bool device(const PortReport& report) = 0;
};

}  // namespace updater
