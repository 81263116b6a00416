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
  return /[\u0000-\u001f\u007f]/.test(s);
}

function text(v, max, fallback = '') {
  if (typeof v !== 'string') return fallback;
  return cut(v.trim(), max);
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

// Short text shown as a preview of a rejected payload in the log.
function preview(v, max = 120) {
  let s;
  try {
    s = JSON.stringify(v);
  } catch {
    s = String(v);
  }
  if (s === undefined) s = String(v);
  return s.length > max ? s.slice(0, max) + '…' : s;
}

module.exports = { isObject, cut, text, number, int, roomName, preview, hasControlChars, ROOM_NAME_MAX };
