// The window itself: its GTK top level and WebKit view, their set-up, and the window's life from
// creation to close.

#include "engine_window.hpp"

#include <string>

#include "page_environment.hpp"

namespace sciter_standin {

namespace {

// Lower WebKit's footprint where the page looks the same: no page cache, no GPU compositing,
// the smallest cache model.
void configure_webkit(WebKitWebView* view) {
    // The cache model belongs to the web context, so it applies to every view that shares this
    // context; the settings below belong to the view.
    webkit_web_context_set_cache_model(webkit_web_view_get_context(view),
                                       WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
}

// Builds the view with its script channel and page environment already in its content manager, so
// both exist before any page loads. The returned widget still has a floating reference, which the
// container takes over in the constructor.
GtkWidget* make_view() {
    // Pages here are small and static: no JIT and no DMA-BUF renderer saves several MB in the
    // page processes, which inherit these. A value the user set stays.
    g_setenv("JSC_useJIT", "0", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageChannel,
                                                                           nullptr);
    const std::string environment = page_environment_script();
    // Injection at document start puts the environment in place before the page's own scripts run.
    // Only the top frame gets it, and the null lists put no limit on the page address.
    WebKitUserScript* script =
        webkit_user_script_new(environment.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager holds its own reference to the script, as the view does to the manager, so both
    // local references are dropped.
    webkit_user_script_unref(script);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    g_object_unref(content);
    configure_webkit(WEBKIT_WEB_VIEW(view));
    return view;
}

}  // namespace

// Must run on the GTK thread, because the thread recorded here is the one on_ui_thread compares
// against later.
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
    // The frame gives edges, not a size: left 100 and right 900 make a width of 800.
    gtk_window_set_default_size(window, frame.right - frame.left, frame.bottom - frame.top);
    gtk_container_add(GTK_CONTAINER(toplevel_), view_);
    // Only the view is shown here; the constructor leaves the top level hidden.
    gtk_widget_show(view_);
}

void EngineWindow::start() {
    // The window record lives as long as the process: late callbacks still find it.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view());
    // The signal detail after the colons is the channel name, so it must match kMessageChannel,
    // which make_view registers.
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
    // The handler is stored before it is called, so it already counts as attached if it calls back
    // into the window. The call happens before attach returns, and the parameters live only that
    // long.
    handlers_.push_back(Handler{handler, tag, subscription});
    InitializationParams attached{HANDLER_ATTACHED};
    handler(tag, view_, HANDLE_INITIALIZATION, &attached);
}

void EngineWindow::load_html(const std::string& html, const char* base_url) {
    // Loading goes on after this returns; its end reaches the host through on_load_changed as
    // SC_DOCUMENT_COMPLETE.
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

void EngineWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // The earlier stages, such as started and committed, are not passed on to the host.
    if (event == WEBKIT_LOAD_FINISHED) {
        static_cast<EngineWindow*>(self)->notify_host(SC_DOCUMENT_COMPLETE);
    }
}

void EngineWindow::on_title(WebKitWebView* view, GParamSpec*, gpointer self) {
    const char* title = webkit_web_view_get_title(view);
    // A page without a title gives NULL, which becomes an empty window title.
    gtk_window_set_title(GTK_WINDOW(static_cast<EngineWindow*>(self)->toplevel_),
                         title == nullptr ? "" : title);
}

void EngineWindow::on_destroy(GtkWidget*, gpointer self) {
    static_cast<EngineWindow*>(self)->close();
}

// Runs when the top level is destroyed, in a fixed order: waiting threads are released, handlers
// detached, the host told, and only then is the main loop ended.
void EngineWindow::close() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a thread about to wait cannot miss the change. The lock is
        // released before the callbacks below, which may call back into this window.
        closed_ = true;
    }
    changed_.notify_all();
    for (const Handler& handler : handlers_) {
        InitializationParams detached{HANDLER_DETACHED};
        handler.function(handler.tag, view_, HANDLE_INITIALIZATION, &detached);
    }
    // A handler may free its record on HANDLER_DETACHED, so its tag must not be used again.
    handlers_.clear();
    notify_host(SC_WINDOW_DESTROYED);
    // Closing a window created without SW_MAIN leaves gtk_main running.
    if (main_window_) gtk_main_quit();
}

}  // namespace sciter_standin
