#include "engine_window.hpp"

#include <utility>

#include "page_environment.hpp"
#include "script_values.hpp"

namespace sciter_standin {

namespace {

constexpr const char* kCallBody = "return __sciter.call(id, JSON.parse(args));";

// Lower WebKit's footprint where the page looks the same: no page cache, no GPU compositing,
// the smallest cache model.
void configure_webkit(WebKitWebView* view) {
    webkit_web_context_set_cache_model(webkit_web_view_get_context(view),
                                       WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
}

GtkWidget* make_view() {
    // Pages here are small and static: no JIT and no DMA-BUF renderer saves several MB in the
    // page processes, which inherit these. A value the user set stays.
    g_setenv("JSC_useJIT", "0", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageChannel,
                                                                           nullptr);
    const std::string environment = page_environment_script();
    WebKitUserScript* script =
        webkit_user_script_new(environment.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    g_object_unref(content);
    configure_webkit(WEBKIT_WEB_VIEW(view));
    return view;
}

}  // namespace

// Carries one page call from the caller's thread through the GTK main loop into WebKit and back.
struct PageCallJob {
    std::shared_ptr<EngineWindow> window;
    std::int64_t function_id = 0;
    std::string arguments;
    std::shared_ptr<PendingCall> waiter;  // null when nobody waits

    static gboolean run(gpointer data) {
        auto* job = static_cast<PageCallJob*>(data);
        job->window->start_page_call(job->function_id, job->arguments, job->waiter);
        return G_SOURCE_REMOVE;
    }
    static void release(gpointer data) { delete static_cast<PageCallJob*>(data); }
};

namespace {

struct AsyncCall {
    std::shared_ptr<EngineWindow> window;
    std::shared_ptr<PendingCall> waiter;
};

}  // namespace

EngineWindow::EngineWindow(std::uint32_t id, std::uint32_t flags, const SciterRect& frame)
    : id_(id),
      main_window_((flags & SW_MAIN) != 0),
      ui_thread_(std::this_thread::get_id()),
      toplevel_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(make_view()) {
    GtkWindow* window = GTK_WINDOW(toplevel_);
    gtk_window_set_decorated(window, (flags & SW_TITLEBAR) != 0);
    gtk_window_set_resizable(window, (flags & SW_RESIZEABLE) != 0);
    gtk_window_set_deletable(window, (flags & SW_CONTROLS) != 0);
    gtk_window_move(window, frame.left, frame.top);
    gtk_window_set_default_size(window, frame.right - frame.left, frame.bottom - frame.top);
    gtk_container_add(GTK_CONTAINER(toplevel_), view_);
    gtk_widget_show(view_);
}

void EngineWindow::start() {
    // The window record lives as long as the process: late callbacks still find it.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view());
    g_signal_connect(content, "script-message-with-reply-received::sciter",
                     G_CALLBACK(on_script_message), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(on_title), this);
    g_signal_connect(toplevel_, "destroy", G_CALLBACK(on_destroy), this);
}

void EngineWindow::set_host_callback(SciterHostCallback callback, void* param) {
    host_callback_ = callback;
    host_param_ = param;
}

void EngineWindow::set_debug_output(SciterDebugOutput output, void* param) {
    debug_output_ = output;
    debug_param_ = param;
}

void EngineWindow::attach(SciterEventHandler handler, void* tag, std::uint32_t subscription) {
    handlers_.push_back(Handler{handler, tag, subscription});
    InitializationParams attached{HANDLER_ATTACHED};
    handler(tag, view_, HANDLE_INITIALIZATION, &attached);
}

void EngineWindow::load_html(const std::string& html, const char* base_url) {
    webkit_web_view_load_html(view(), html.c_str(), base_url);
}

void EngineWindow::diagnostic(std::uint32_t severity, const std::string& text) const {
    if (debug_output_ == nullptr) return;
    debug_output_(debug_param_, severity, text.c_str(), static_cast<std::uint32_t>(text.size()));
}

void EngineWindow::notify_host(std::uint32_t code) {
    if (host_callback_ == nullptr) return;
    const SciterNotification notification{code, view_};
    host_callback_(&notification, host_param_);
}

gboolean EngineWindow::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                         WebKitScriptMessageReply* reply, gpointer self) {
    auto* window = static_cast<EngineWindow*>(self);
    if (property_text(message, "kind") == "call") {
        window->method_call(message, reply);
        return TRUE;
    }
    window->diagnostic(property_number(message, "severity"), property_text(message, "text"));
    JSCValue* nothing = jsc_value_new_undefined(jsc_value_get_context(message));
    webkit_script_message_reply_return_value(reply, nothing);
    g_object_unref(nothing);
    return TRUE;
}

void EngineWindow::method_call(JSCValue* message, WebKitScriptMessageReply* reply) {
    const std::string name = property_text(message, "name");
    JSCValue* args = jsc_value_object_get_property(message, "args");
    std::vector<SciterValue> argv(property_number(args, "length"));
    for (std::uint32_t i = 0; i < argv.size(); ++i) {
        JSCValue* wire = jsc_value_object_get_property_at_index(args, i);
        from_wire(wire, id_, &argv[i]);
        g_object_unref(wire);
    }
    g_object_unref(args);

    ScriptingMethodParams call{name.c_str(), static_cast<std::uint32_t>(argv.size()), argv.data(),
                               SciterValue{SV_UNDEFINED, 0, 0, nullptr}};
    bool handled = false;
    for (const Handler& handler : handlers_) {
        if ((handler.subscription & HANDLE_SCRIPTING_METHOD_CALL) == 0) continue;
        if (handler.function(handler.tag, view_, HANDLE_SCRIPTING_METHOD_CALL, &call) != 0) {
            handled = true;
            break;
        }
    }
    if (!handled) {
        webkit_script_message_reply_return_error_message(
            reply, ("view." + name + " is not a method of this window").c_str());
    } else if (call.result.type == SV_ERROR) {
        webkit_script_message_reply_return_error_message(reply, call.result.text);
    } else {
        JSCValue* value = to_wire(jsc_value_get_context(message), call.result);
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    }
    value_clear(&call.result);
    for (SciterValue& value : argv) value_clear(&value);
}

void EngineWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_FINISHED) {
        static_cast<EngineWindow*>(self)->notify_host(SC_DOCUMENT_COMPLETE);
    }
}

void EngineWindow::on_title(WebKitWebView* view, GParamSpec*, gpointer self) {
    const char* title = webkit_web_view_get_title(view);
    gtk_window_set_title(GTK_WINDOW(static_cast<EngineWindow*>(self)->toplevel_),
                         title == nullptr ? "" : title);
}

void EngineWindow::on_destroy(GtkWidget*, gpointer self) {
    static_cast<EngineWindow*>(self)->close();
}

void EngineWindow::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    for (const Handler& handler : handlers_) {
        InitializationParams detached{HANDLER_DETACHED};
        handler.function(handler.tag, view_, HANDLE_INITIALIZATION, &detached);
    }
    handlers_.clear();
    notify_host(SC_WINDOW_DESTROYED);
    if (main_window_) gtk_main_quit();
}

int EngineWindow::call_page_function(std::int64_t function_id, std::string arguments,
                                     SciterValue* result) {
    if (result != nullptr) value_clear(result);
    if (on_ui_thread()) {
        if (closed_) return SCITER_REFUSED;
        start_page_call(function_id, arguments, nullptr);
        return SCITER_OK;
    }

    auto waiter = std::make_shared<PendingCall>();
    std::unique_lock lock(mutex_);
    if (closed_) return SCITER_REFUSED;
    auto job = std::make_unique<PageCallJob>();
    job->window = shared_from_this();
    job->function_id = function_id;
    job->arguments = std::move(arguments);
    job->waiter = waiter;
    g_idle_add_full(G_PRIORITY_DEFAULT, PageCallJob::run, job.release(), PageCallJob::release);
    changed_.wait(lock, [&] { return waiter->done || closed_; });
    if (!waiter->done || !waiter->succeeded) return SCITER_REFUSED;
    if (result != nullptr) std::swap(*result, waiter->result);
    value_clear(&waiter->result);
    return SCITER_OK;
}

void EngineWindow::start_page_call(std::int64_t function_id, const std::string& arguments,
                                   std::shared_ptr<PendingCall> waiter) {
    if (closed_) {
        if (waiter) finish_page_call(*waiter, nullptr);
        return;
    }
    // Arguments travel as data: a JSON text that the page parses, never pasted into the script.
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&builder, "{sv}", "id", g_variant_new_int64(function_id));
    g_variant_builder_add(&builder, "{sv}", "args", g_variant_new_string(arguments.c_str()));
    webkit_web_view_call_async_javascript_function(
        view(), kCallBody, -1, g_variant_builder_end(&builder), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<AsyncCall> call(static_cast<AsyncCall*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), outcome, &error);
            if (error != nullptr) {
                call->window->diagnostic(SCITER_SEVERITY_ERROR, error->message);
                g_error_free(error);
            }
            if (call->waiter) call->window->finish_page_call(*call->waiter, value);
            if (value != nullptr) g_object_unref(value);
        },
        std::make_unique<AsyncCall>(AsyncCall{shared_from_this(), std::move(waiter)}).release());
}

void EngineWindow::finish_page_call(PendingCall& call, JSCValue* result) {
    {
        std::lock_guard lock(mutex_);
        call.done = true;
        call.succeeded = result != nullptr;
        from_result(result, &call.result);
    }
    changed_.notify_all();
}

}  // namespace sciter_standin
