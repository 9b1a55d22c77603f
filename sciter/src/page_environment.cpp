#include "page_environment.hpp"

#include "sciter_api.h"

namespace sciter_standin {

namespace {

// What a page may use, in the spirit of the Sciter script runtime:
//   view.caption (read/write, also the window title), view.<method>(...) to call the attached
//   handlers (returns a Promise of the handler's result; an error value rejects it),
//   $(selector) for element lookup, element.text, element.style.width,
//   String.printf with %d %i %x %X %s %f and %.Nf, Sciter.VERSION, Sciter.REVISION, Sciter.BUILD.
// Scripts of type "text/tiscript" run in document order when the document has been parsed.
// Function values cross to the engine as ids of a page-side registry, since functions cannot
// leave the page; the engine calls them back through __sciter.call with plain data arguments.
// Style sheets written for Sciter get its gradient form and "dip" units in WebKit's spelling.
constexpr const char* kScriptBody = R"js(
  const channel = window.webkit.messageHandlers.sciter;
  const functions = new Map();
  let nextFunctionId = 1;
  const remember = (f) => {
    const id = nextFunctionId++;
    functions.set(id, f);
    return id;
  };
  const toWire = (v) => {
    if (typeof v === 'function') return {t: 'function', v: remember(v)};
    if (typeof v === 'string') return {t: 'string', v};
    if (typeof v === 'boolean') return {t: 'bool', v};
    if (typeof v === 'number' && Number.isInteger(v)) return {t: 'int', v};
    return {t: 'undefined'};
  };
  const report = (severity, text) =>
    channel.postMessage({kind: 'diagnostic', severity, text: String(text)});

  window.view = new Proxy({}, {
    get(target, name) {
      if (name === 'caption') return document.title;
      if (typeof name !== 'string' || name === 'then') return undefined;
      return (...args) => channel.postMessage({kind: 'call', name, args: args.map(toWire)});
    },
    set(target, name, value) {
      if (name !== 'caption') return false;
      document.title = String(value);
      return true;
    },
  });

  window.$ = (selector) => document.querySelector(selector);
  Object.defineProperty(Element.prototype, 'text', {
    get() { return this.textContent; },
    set(value) { this.textContent = String(value); },
    configurable: true,
  });

  String.printf = (format, ...args) => {
    let next = 0;
    return String(format).replace(/%([-0]*)(\d*)(?:\.(\d+))?([dixXsf%])/g,
      (whole, flags, width, precision, conversion) => {
        if (conversion === '%') return '%';
        const arg = args[next++];
        let text;
        switch (conversion) {
          case 'd': case 'i': text = String(Math.trunc(Number(arg))); break;
          case 'x': text = (Number(arg) >>> 0).toString(16); break;
          case 'X': text = (Number(arg) >>> 0).toString(16).toUpperCase(); break;
          case 'f':
            text = Number(arg).toFixed(precision === undefined ? 6 : Number(precision));
            break;
          default: text = String(arg);
        }
        const padding = Math.max(0, Number(width || 0) - text.length);
        if (flags.includes('-')) return text + ' '.repeat(padding);
        return (flags.includes('0') ? '0' : ' ').repeat(padding) + text;
      });
  };

  window.__sciter = Object.freeze({
    call(id, args) {
      const f = functions.get(id);
      if (typeof f !== 'function') throw new TypeError('value ' + id + ' is not a function');
      const result = f.apply(undefined, args);
      return result === undefined ? null : result;
    },
    remember(f) { return typeof f === 'function' ? remember(f) : 0; },
  });

  const adaptStyle = (css) => css
    .replace(/(^|[^-\w])radial-gradient\(/g, '$1-webkit-radial-gradient(')
    .replace(/(\d)dip\b/g, '$1px');

  window.addEventListener('error', (e) => report(2, e.message + ' (line ' + e.lineno + ')'));
  window.addEventListener('unhandledrejection',
    (e) => report(2, (e.reason && e.reason.message) || String(e.reason)));
  for (const [name, severity] of [['log', 0], ['info', 0], ['warn', 1], ['error', 2]]) {
    console[name] = (...parts) => report(severity, parts.join(' '));
  }

  document.addEventListener('DOMContentLoaded', () => {
    for (const style of document.querySelectorAll('style')) {
      style.textContent = adaptStyle(style.textContent);
    }
    for (const script of document.querySelectorAll('script[type="text/tiscript"]')) {
      try {
        (0, eval)(script.textContent);
      } catch (error) {
        report(2, 'script error: ' + error);
      }
    }
  }, {once: true});
)js";

}  // namespace

std::string page_environment_script() {
    return "(() => {\n  window.Sciter = Object.freeze({VERSION: " +
           std::to_string(SCITER_ENGINE_VERSION) +
           ", REVISION: " + std::to_string(SCITER_ENGINE_REVISION) +
           ", BUILD: " + std::to_string(SCITER_ENGINE_BUILD) + "});\n" + kScriptBody + "})();\n";
}

}  // namespace sciter_standin
