#pragma once
// One engine window: a GTK window holding a WebKit view, the handlers attached to it, its host
// callback and diagnostic output, and the queue of page-function calls made from other threads.
// Set-up and life of the window: engine_window.cpp; messages from the page's script:
// script_dispatch.cpp; calls of page functions: page_calls.cpp.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sciter_api.h"

namespace sciter_standin {

// One call of a page function made off the GTK thread, waited for by its caller.
struct PendingCall {
    bool done = false;
    bool succeeded = false;
    SciterValue result{SV_UNDEFINED, 0, 0, nullptr};
};

class EngineWindow : public std::enable_shared_from_this<EngineWindow> {
public:
    EngineWindow(std::uint32_t id, std::uint32_t flags, const SciterRect& frame);
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;

    // Connects the signals; separate from construction so that they can hold a shared owner.
    void start();

    std::uint32_t id() const { return id_; }
    HWINDOW handle() const { return view_; }
    WebKitWebView* view() const { return WEBKIT_WEB_VIEW(view_); }
    bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }

    void set_host_callback(SciterHostCallback callback, void* param);
    void set_debug_output(SciterDebugOutput output, void* param);
    void attach(SciterEventHandler handler, void* tag, std::uint32_t subscription);
    void load_html(const std::string& html, const char* base_url);
    void diagnostic(std::uint32_t severity, const std::string& text) const;

    // Calls page function `function_id` with the arguments (a JSON array).
    // On the GTK thread it is queued behind earlier script work and not waited for; elsewhere
    // the caller waits until the page returns or the window goes away.
    int call_page_function(std::int64_t function_id, std::string arguments, SciterValue* result);

private:
    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_title(WebKitWebView* view, GParamSpec*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);

    void method_call(JSCValue* message, WebKitScriptMessageReply* reply);
    void notify_host(std::uint32_t code);
    void close();
    void start_page_call(std::int64_t function_id, const std::string& arguments,
                         std::shared_ptr<PendingCall> waiter);
    void finish_page_call(PendingCall& call, JSCValue* result);

    struct Handler {
        SciterEventHandler function;
        void* tag;
        std::uint32_t subscription;
    };

    const std::uint32_t id_;
    const bool main_window_;
    const std::thread::id ui_thread_;
    GtkWidget* toplevel_;
    GtkWidget* view_;
    SciterHostCallback host_callback_ = nullptr;
    void* host_param_ = nullptr;
    SciterDebugOutput debug_output_ = nullptr;
    void* debug_param_ = nullptr;
    std::vector<Handler> handlers_;

    // Shared with threads that wait for page calls.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;

    friend struct PageCallJob;
};

}  // namespace sciter_standin
