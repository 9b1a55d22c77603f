#pragma once
// Test-only entry: with VELKAR_ENGINE_PROBE set in the environment, the engine reads commands
// from standard input and answers on standard error, so that tests can read what the page shows
// and call its functions the way a program's worker thread does. Commands, one per line:
//   dump                     every element with an id: "probe <id>\t<text as JSON>\t<width>"
//   eval <script>            "probe value <result>" or "probe error <message>"
//   call <function> <int>    calls a global page function from another thread with an integer
//   call-text <function> <text>   the same with a string; answers "probe called <code>"
// Every answer ends with the line "probe end".

#include "engine_window.hpp"

namespace sciter_standin {

void start_test_probe_if_asked(EngineWindow& window);

}  // namespace sciter_standin
