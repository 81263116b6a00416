'use strict';
// Readers for values that arrive from outside (socket payloads, URL segments).
// Each returns a clean value or the fallback; none of them throws.

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// Cut by code points so a multi-byte character is never split in half.
function cut(s, max) {
  if (s.length <= max) return s;
  const chars = Array.from(s);
  return chars.length <= max ? s : chars.slice(0, max).join('');
}

function hasControlChars(s) {
  // eslint-disable-next-line no-control-regex -- control characters are what this looks for
  return /[\u0000-\u001f\u007f]/.test(s);
}

function text(v, max, fallback = '') {
  if (typeof v !== 'string') return fallback;
  return cut(v.trim(), max);
}

// Characters that change how text around them is drawn rather than being text: C0/C1 controls
// and DEL, bidirectional embeddings, overrides, isolates and marks, zero-width joiners and
// spaces, the byte-order mark, and line/paragraph separators. Each becomes a blank.
// eslint-disable-next-line no-control-regex -- control characters are what this removes
const INVISIBLE = /[\u0000-\u001f\u007f-\u009f\u061c\u200b-\u200f\u2028-\u202e\u2060-\u2069\ufeff]/g;
// A rich-text tag as the game's text renderer would read it: "<size=400>", "</color>", "<#f00>",
// "< b >". "<3" has no tag shape and stays.
const TAG = /<\s*\/?\s*[a-z#][^<>]*>/gi;
// What is left of a tag's opening after that (a cut one, "<color=red"), which could start a tag
// together with a ">" of the text the client puts next to it.
const TAG_OPEN = /<(?=\s*[a-z#/])/gi;

// Text other players will see: without invisible characters and rich-text tags (and without the
// "<" of a tag's opening), white space runs made one blank, trimmed, then cut to `max`
// characters; the fallback when nothing is left. Tags are removed until none is left, so
// "<<b>size=400>" cannot rebuild one.
function shown(v, max, fallback = '') {
  if (typeof v !== 'string') return fallback;
  let s = v.replace(INVISIBLE, ' ');
  for (let before = null; before !== s;) {
    before = s;
    s = s.replace(TAG, '');
  }
  s = cut(s.replace(TAG_OPEN, '').replace(/\s+/g, ' ').trim(), max);
  return s || fallback;
}

function number(v, fallback = 0) {
  return typeof v === 'number' && Number.isFinite(v) ? v : fallback;
}

function int(v, fallback = 0) {
  if (typeof v !== 'number' || !Number.isFinite(v)) return fallback;
  return Math.min(INT32_MAX, Math.max(INT32_MIN, Math.trunc(v)));
}

// Room names travel in URLs, logs and the database: printable text of bounded length.
const ROOM_NAME_MAX = 64;
function roomName(v) {
  if (typeof v !== 'string' || hasControlChars(v)) return null;
  const name = v.trim();
  if (name.length === 0 || name.length > ROOM_NAME_MAX) return null;
  return name;
}

// Deepest nesting of arrays and objects accepted in anything a client sends. Save documents and
// reports are flat; the limit keeps every recursive walk (JSON.stringify, the packet reader's
// binary scan, our own readers) far from the stack's end.
const MAX_DEPTH = 32;

// True when the JSON text nests deeper than `max`. One pass over the characters, no recursion,
// so it is safe on any input; brackets inside strings do not count.
function nestsDeeper(str, max = MAX_DEPTH) {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < str.length; i++) {
    const c = str.charCodeAt(i);
    if (inString) {
      if (c === 92)
        i++; // backslash: skip the escaped character
      else if (c === 34) inString = false;
    } else if (c === 34) {
      inString = true;
    } else if (c === 91 || c === 123) {
      if (++depth > max) return true;
    } else if (c === 93 || c === 125) {
      depth--;
    }
  }
  return false;
}

// The same bound for a value already in memory, walked with an explicit stack.
function valueNestsDeeper(v, max = MAX_DEPTH) {
  if (v === null || typeof v !== 'object') return false;
  const stack = [[v, 1]];
  while (stack.length) {
    const [node, depth] = stack.pop();
    if (depth > max) return true;
    for (const child of Object.values(node)) {
      if (child !== null && typeof child === 'object') stack.push([child, depth + 1]);
    }
  }
  return false;
}

// Short text shown as a preview of a rejected payload in the log; never the whole input, and
// never a recursive walk of something too deep to walk.
function preview(v, max = 120) {
  let s;
  if (typeof v === 'string') {
    s = JSON.stringify(v.length > max ? v.slice(0, max) : v);
    if (v.length > max) s += `… (${v.length} characters)`;
    return s;
  }
  if (v !== null && typeof v === 'object') {
    if (valueNestsDeeper(v)) return `<${Array.isArray(v) ? 'array' : 'object'} nested deeper than ${MAX_DEPTH}>`;
    try {
      s = JSON.stringify(v);
    } catch {
      s = undefined;
    }
    if (s === undefined) return `<${Array.isArray(v) ? 'array' : 'object'}>`;
  } else {
    s = String(v);
  }
  return s.length > max ? `${s.slice(0, max)}… (${s.length} characters)` : s;
}

module.exports = { isObject, cut, text, shown, number, int, roomName, preview, hasControlChars, nestsDeeper, valueNestsDeeper, ROOM_NAME_MAX, MAX_DEPTH };
