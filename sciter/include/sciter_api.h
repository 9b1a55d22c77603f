/* The function table of our UI engine libsciter-gtk.so, shared by the engine and the programs
 * that load it at run time. The layout is ours: plain C types only, so that both sides agree on
 * it whatever compiler built them. Grow it only at the end and raise SCITER_API_VERSION.
 *
 * Threads: every call except value_invoke and the value_* helpers belongs on the GTK thread.
 * value_invoke may be called from any thread; off the GTK thread it waits for the page function
 * to return, and it fails at once when the window has gone. */
#ifndef VELKAR_SCITER_API_H
#define VELKAR_SCITER_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Leading word of the table. 0x10000 and above would mark an engine built without windows. */
#define SCITER_API_VERSION 0x0002u
#define SCITER_API_WINDOWLESS 0x10000u

/* Engine identity shown by pages: Sciter.VERSION, Sciter.REVISION and Sciter.BUILD. */
#define SCITER_ENGINE_VERSION 0x00010000u
#define SCITER_ENGINE_REVISION 0x00000001u
#define SCITER_ENGINE_BUILD 1u

/* Window-creation flags. */
#define SW_TITLEBAR 0x02u
#define SW_RESIZEABLE 0x04u
#define SW_CONTROLS 0x10u
#define SW_MAIN 0x80u /* closing it ends gtk_main */

typedef struct SciterRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} SciterRect;

/* A window is named by its page view widget; gtk_widget_get_toplevel gives its GtkWindow. */
typedef void* HWINDOW;

/* Script values. A value owns its text; release it with value_clear. */
#define SV_UNDEFINED 0u
#define SV_BOOL 1u
#define SV_INT 2u
#define SV_STRING 3u
#define SV_ERROR 4u    /* an error with its message in text */
#define SV_FUNCTION 5u /* a page function: number is its id in the page, window its window */
#define SV_ARRAY 6u    /* a list of values; text holds it as JSON, number its byte length */
#define SV_MAP 7u      /* an object of named values; text and number as for arrays */

typedef struct SciterValue {
    uint32_t type;
    uint32_t window;
    int64_t number; /* bool, int, function id; byte length of text for strings and errors */
    char* text;     /* UTF-8, NUL-terminated, or NULL */
} SciterValue;

/* Result codes of the value functions. */
#define SCITER_OK 0
#define SCITER_BAD_VALUE 1
#define SCITER_REFUSED 2 /* the page is gone, or the function failed or does not exist */

/* Event groups of an attached handler. Initialisation events always arrive. */
#define HANDLE_INITIALIZATION 0x0000u
#define HANDLE_BEHAVIOR_EVENT 0x0100u
#define HANDLE_SCRIPTING_METHOD_CALL 0x0400u

#define HANDLER_DETACHED 0u /* last event a handler gets: free its record now */
#define HANDLER_ATTACHED 1u

typedef struct InitializationParams {
    uint32_t cmd;
} InitializationParams;

/* view.<name>(args...) in the page. The handler fills result; an SV_ERROR result becomes a
 * script error in the page. */
typedef struct ScriptingMethodParams {
    const char* name;
    uint32_t argc;
    const SciterValue* argv;
    SciterValue result;
} ScriptingMethodParams;

/* Nonzero when handled; unhandled method calls become "method not found" script errors. */
typedef int (*SciterEventHandler)(void* tag, HWINDOW window, uint32_t group, void* params);

/* Host notifications. */
#define SC_DOCUMENT_COMPLETE 1u
#define SC_WINDOW_DESTROYED 2u

typedef struct SciterNotification {
    uint32_t code;
    HWINDOW window;
} SciterNotification;

typedef uint32_t (*SciterHostCallback)(const SciterNotification* notification, void* param);

#define SCITER_SEVERITY_INFO 0u
#define SCITER_SEVERITY_WARNING 1u
#define SCITER_SEVERITY_ERROR 2u

/* Page console messages, script errors and style problems. */
typedef void (*SciterDebugOutput)(void* param, uint32_t severity, const char* text,
                                  uint32_t length);

typedef struct SciterApi {
    uint32_t version;

    /* NULL when no window could be made. Delegate and parent are not supported: pass NULL. */
    /* clang-format 14 cannot settle on one layout of this member; keep it as written. */
    /* clang-format off */
    HWINDOW (*create_window)(uint32_t flags, const SciterRect* frame, void* delegate,
                             void* delegate_param, HWINDOW parent);
    /* clang-format on */

    void (*set_host_callback)(HWINDOW window, SciterHostCallback callback, void* param);
    SciterHostCallback host_default; /* the engine's own handling of every notification */

    void (*setup_debug_output)(HWINDOW window, void* param, SciterDebugOutput output);
    SciterDebugOutput debug_to_console; /* one line per message on standard output */

    /* Nonzero on success. The handler gets HANDLER_ATTACHED now and HANDLER_DETACHED when the
     * window is destroyed. */
    int (*attach_event_handler)(HWINDOW window, SciterEventHandler handler, void* tag,
                                uint32_t subscription);

    /* Nonzero when loading started. base_url may be NULL: the page then has no base. */
    int (*load_html)(HWINDOW window, const uint8_t* html, uint32_t length, const char* base_url);

    void (*value_init)(SciterValue* value);
    void (*value_clear)(SciterValue* value);
    int (*value_copy)(SciterValue* destination, const SciterValue* source);
    int (*value_string)(SciterValue* value, const char* utf8, uint32_t length);
    int (*value_integer)(SciterValue* value, int64_t number);
    int (*value_boolean)(SciterValue* value, int flag);
    int (*value_error)(SciterValue* value, const char* utf8, uint32_t length);

    /* Calls a page function with argc arguments. self and name are accepted for form and may be
     * NULL; result may be NULL. Order of calls is kept. */
    int (*value_invoke)(const SciterValue* function, const SciterValue* self, uint32_t argc,
                        const SciterValue* argv, SciterValue* result, const char* name);

    /* Since version 2: arrays and maps, so that rows of data reach a page as data. An undefined
     * value becomes an empty array or map first; any other kind gives SCITER_BAD_VALUE. */
    int (*value_append)(SciterValue* array, const SciterValue* item);
    int (*value_set_item)(SciterValue* map, const char* key_utf8, uint32_t key_length,
                          const SciterValue* item);
} SciterApi;

typedef const SciterApi* (*SciterApiEntry)(void);

const SciterApi* SciterAPI(void);

#ifdef __cplusplus
}
#endif

#endif
