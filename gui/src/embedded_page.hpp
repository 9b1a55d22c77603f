#pragma once
// The window's page, gui/page.html, built into the program as UTF-8 bytes.

#include <cstddef>
#include <cstdint>

namespace gui {

extern const std::uint8_t kEmbeddedPage[];
extern const std::size_t kEmbeddedPageSize;

}  // namespace gui
