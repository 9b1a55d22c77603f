// Built only into the engine for the window tests, never into the shipped one. With
// VELKAR_ENGINE_PROBE set in the environment, the engine reads commands from standard input and
// answers on standard error, so that tests can read what the page shows and call its functions the
// way a program's worker thread does. Commands, one per line:
//   dump                     every element with an id: "probe <id>\t<text as JSON>\t<width>"
//   eval <script>            "probe value <result>" or "probe error <message>"
//   call <function> <int>    calls a global page function from another thread with an integer
//   call-text <function> <text>   the same with a string; answers "probe called <code>"
// Every answer ends with the line "probe end".

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "script_values.hpp"
#include "window_created.hpp"

namespace sciter_standin {

namespace {

constexpr const char* kDumpBody = R"js(
  return Array.from(document.querySelectorAll('[id]'),
    (e) => e.id + '\t' + JSON.stringify(e.textContent) + '\t' + e.style.width).join('\n');
)js";

constexpr const char* kEvalBody = "return (0, eval)(source);";
constexpr const char* kRememberBody = "return __sciter.remember(window[name]);";

void answer(const std::string& lines) {
    std::string text;
    std::size_t start = 0;
    while (start <= lines.size()) {
        const std::size_t end = lines.find('\n', start);
        const std::string line = lines.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty()) text += "probe " + line + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    text += "probe end\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

struct ProbeCall {
    EngineWindow* window;
    std::string command;
    std::string argument;
};

void call_from_worker(std::uint32_t window_id, std::int64_t function_id, SciterValue argument) {
    std::thread([=]() mutable {
        const SciterValue function{SV_FUNCTION, window_id, function_id, nullptr};
        const int code =
            SciterAPI()->value_invoke(&function, nullptr, 1, &argument, nullptr, nullptr);
        value_clear(&argument);
        answer("called " + std::to_string(code));
    }).detach();
}

void on_script_done(GObject* source, GAsyncResult* outcome, gpointer data) {
    std::unique_ptr<ProbeCall> call(static_cast<ProbeCall*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            outcome, &error);
    if (error != nullptr) {
        answer(std::string("error ") + error->message);
        g_error_free(error);
        return;
    }
    char* text = jsc_value_to_string(value);
    const std::string result = text == nullptr ? "" : text;
    g_free(text);
    const double number = jsc_value_to_double(value);
    g_object_unref(value);
    if (call->command == "dump") return answer(result);
    if (call->command == "eval") return answer("value " + result);

    SciterValue argument{SV_UNDEFINED, 0, 0, nullptr};
    if (call->command == "call") {
        value_integer(&argument, std::strtoll(call->argument.c_str(), nullptr, 10));
    } else {
        value_string(&argument, call->argument.data(),
                     static_cast<std::uint32_t>(call->argument.size()));
    }
    call_from_worker(call->window->id(), static_cast<std::int64_t>(number), argument);
}

void run_command(EngineWindow& window, const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    const char* body = kDumpBody;
    std::string argument;
    if (command == "eval") {
        body = kEvalBody;
        g_variant_builder_add(&arguments, "{sv}", "source", g_variant_new_string(rest.c_str()));
    } else if (command == "call" || command == "call-text") {
        body = kRememberBody;
        const std::size_t gap = rest.find(' ');
        const std::string name = rest.substr(0, gap);
        argument = gap == std::string::npos ? "" : rest.substr(gap + 1);
        g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(name.c_str()));
    } else if (command != "dump") {
        return answer("error unknown command");
    }
    webkit_web_view_call_async_javascript_function(
        window.view(), body, -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
        on_script_done,
        std::make_unique<ProbeCall>(ProbeCall{&window, command, argument}).release());
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
    gchar* line = nullptr;
    gsize length = 0;
    if (g_io_channel_read_line(channel, &line, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        return G_SOURCE_REMOVE;
    }
    std::string command(line, length);
    g_free(line);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) {
        command.pop_back();
    }
    run_command(*static_cast<EngineWindow*>(data), command);
    return G_SOURCE_CONTINUE;
}

}  // namespace

void on_window_created(EngineWindow& window) {
    if (std::getenv("VELKAR_ENGINE_PROBE") == nullptr) return;
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, &window);
    g_io_channel_unref(input);
}

}  // namespace sciter_standin
