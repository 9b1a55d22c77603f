// Calls of page functions: from the GTK thread they are queued behind earlier script work; from
// any other thread they travel through the GTK main loop while the caller waits for the result.

#include <memory>
#include <string>
#include <utility>

#include "engine_window.hpp"
#include "script_values.hpp"

namespace sciter_standin {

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

constexpr const char* kCallBody = "return __sciter.call(id, JSON.parse(args));";

struct AsyncCall {
    std::shared_ptr<EngineWindow> window;
    std::shared_ptr<PendingCall> waiter;
};

}  // namespace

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
