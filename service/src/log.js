'use strict';
// Plain-text log lines on stderr; stdout is reserved for the ready line.

const LEVELS = { debug: 10, info: 20, warn: 30, error: 40, silent: 100 };

let threshold = Object.hasOwn(LEVELS, process.env.ZELTO_LOG || '') ? LEVELS[process.env.ZELTO_LOG] : LEVELS.info;
let sink = (line) => process.stderr.write(line + '\n');

function setLevel(name) {
  if (!(name in LEVELS)) throw new Error(`unknown log level "${name}"`);
  threshold = LEVELS[name];
}

// Tests capture lines instead of printing them.
function setSink(fn) {
  const previous = sink;
  sink = fn;
  return previous;
}

function write(level, component, message) {
  if (LEVELS[level] < threshold) return;
  sink(`${new Date().toISOString()} ${level.toUpperCase()} [${component}] ${message}`);
}

function logger(component) {
  return {
    debug: (m) => write('debug', component, m),
    info: (m) => write('info', component, m),
    warn: (m) => write('warn', component, m),
    error: (m) => write('error', component, m),
  };
}

module.exports = { logger, setLevel, setSink, LEVELS };
