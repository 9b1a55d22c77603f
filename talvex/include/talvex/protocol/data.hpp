/*
 * Gathers the protocol's message records into one closed variant, Data, so that a single value can
 * stand for a message, for nothing received or for a failure. Most records live in nested
 * namespaces and are lifted here by aliases, with a prefix such as Display or Navigation where the
 * bare name would say too little. Request, Information, Update and their companions need no alias,
 * being declared in this namespace already. Each type may be listed in Data only once, because
 * std::get_if by type does not compile for a repeated one.
 */
#pragma once
// One received message: a typed record per accepted payload form, or the dispatcher's error text.
// Each alternative is named after its message type, with the payload length where a type has
// several forms; callers pick one out with std::get_if<talvex::protocol::Information>(&data).

#include <string>
#include <variant>

#include "talvex/protocol/base.hpp"
#include "talvex/protocol/battle.hpp"
#include "talvex/protocol/buzzer.hpp"
#include "talvex/protocol/command.hpp"
#include "talvex/protocol/control.hpp"
#include "talvex/protocol/display.hpp"
#include "talvex/protocol/joystick.hpp"
#include "talvex/protocol/light.hpp"
#include "talvex/protocol/monitor.hpp"
#include "talvex/protocol/motor.hpp"
#include "talvex/protocol/navigation.hpp"
#include "talvex/protocol/sensor.hpp"
#include "talvex/protocol/update.hpp"

namespace talvex::protocol {

// No message (the link had no complete frame).
struct None {
    // With no members to compare, two None values are always equal. The operator is still needed,
    // because comparing two std::variant values requires every alternative to be comparable. None
    // is also the first alternative of Data, so a default-constructed Data holds None.
    friend bool operator==(const None&, const None&) = default;
};

// A frame that could not be turned into a message, described for a human reader.
struct ErrorMessage {
    // When Data holds this alternative, std::get_if for any message type returns a null pointer. A
    // caller that looks only for messages therefore has to ask for ErrorMessage as well to notice
    // the failure.
    std::string text{};
    // Equality goes by the exact wording, so rewording an error makes it unequal to the earlier
    // text. An ErrorMessage held in Data is never equal to a message there, since variants with
    // different alternatives differ whatever they contain.
    friend bool operator==(const ErrorMessage&, const ErrorMessage&) = default;
};

using Ping = base::Ping;
using Ack = base::Ack;
using Error = base::Error;
using Address = base::Address;
using SystemInformation = base::SystemInformation;
using Administrator = base::Administrator;
using Monitor0 = monitor::Monitor0;
using Monitor4 = monitor::Monitor4;
using Monitor8 = monitor::Monitor8;
using Control4 = control::Control4;
using Control5 = control::Control5;
using Control12 = control::Control12;
using Control20 = control::Control20;
using Command2 = command::Command2;
using Command5 = command::Command5;
using Command7 = command::Command7;
using Pairing = base::Pairing;
using Rssi = base::Rssi;
using Battle1 = battle::Battle1;
using Battle9 = battle::Battle9;
using Battle10 = battle::Battle10;
using LightManual = light::LightManual;
using LightMode = light::LightMode;
using LightEvent = light::LightEvent;
using RawMotion = sensor::RawMotion;
using RawFlow = sensor::RawFlow;
using Attitude = sensor::Attitude;
using Position12 = sensor::Position12;
using Position24 = sensor::Position24;
using Motion = sensor::Motion;
using Range = sensor::Range;
using Count = sensor::Count;
using Bias = sensor::Bias;
using Trim = sensor::Trim;
using LostConnection = sensor::LostConnection;
using MagnetometerOffset = sensor::MagnetometerOffset;
using Motor2 = motor::Motor2;
using Motor3 = motor::Motor3;
using Motor4 = motor::Motor4;
using Motor5 = motor::Motor5;
using MotorSingle3 = motor::MotorSingle3;
using MotorSingle4 = motor::MotorSingle4;
using Buzzer2 = buzzer::Buzzer2;
using Buzzer5 = buzzer::Buzzer5;
using Button = joystick::Button;
using Joystick = joystick::Joystick;
using DisplayClear1 = display::Clear1;
using DisplayClear9 = display::Clear9;
using DisplayInvert = display::Invert;
using DisplayDrawPoint = display::DrawPoint;
using DisplayDrawLine = display::DrawLine;
using DisplayDrawRect = display::DrawRect;
using DisplayDrawCircle = display::DrawCircle;
using DisplayDrawString = display::DrawString;
using DisplayDrawStringAlign = display::DrawStringAlign;
using DisplayDrawImage = display::DrawImage;
using NavigationTarget25 = navigation::Target25;
using NavigationTarget7 = navigation::Target7;
using NavigationLocation = navigation::Location;
using NavigationMonitor = navigation::Monitor;
using NavigationHeading = navigation::Heading;
using NavigationCounter = navigation::Counter;
using NavigationSatellite = navigation::Satellite;
using NavigationLocationAdjust = navigation::LocationAdjust;

using Data = std::variant<
    None, ErrorMessage, Ping, Ack, Error, Request, RequestWithOption, Address, Information, Update,
    UpdateLocation, SystemInformation, Administrator, Monitor0, Monitor4, Monitor8, Control4,
    Control5, Control12, Control20, Command2, Command5, Command7, Pairing, Rssi, Battle1, Battle9,
    Battle10, LightManual, LightMode, LightEvent, RawMotion, RawFlow, Attitude, Position12,
    Position24, Motion, Range, Count, Bias, Trim, LostConnection, MagnetometerOffset, Motor2,
    Motor3, Motor4, Motor5, MotorSingle3, MotorSingle4, Buzzer2, Buzzer5, Button, Joystick,
    DisplayClear1, DisplayClear9, DisplayInvert, DisplayDrawPoint, DisplayDrawLine, DisplayDrawRect,
    DisplayDrawCircle, DisplayDrawString, DisplayDrawStringAlign, DisplayDrawImage,
    NavigationTarget25, NavigationTarget7, NavigationLocation, NavigationMonitor, NavigationHeading,
    NavigationCounter, NavigationSatellite, NavigationLocationAdjust>;

}  // namespace talvex::protocol
