'use strict';
// What one connection may send and store. The figures are documented in docs/service.md;
// each is well above what the game client does (poses at most 10 a second, a score and a
// run-end report per run, chat typed by hand, one save exchange per connection).

// Largest Socket.IO message: a save document (at most 256 KiB as stored, up to three times
// that when the client escapes every character) with room to spare. --bench keeps a larger
// one for its echo of megabyte payloads.
const MAX_MESSAGE_BYTES = 1024 * 1024;
const MAX_MESSAGE_BYTES_BENCH = 4 * 1024 * 1024;

// "trap" indices relayed: 0 to TRAP_LIMIT - 1. The service does not read maps; the largest trap
// list of a map today has 10 entries, and a client's trap manager ignores an index it lacks.
const TRAP_LIMIT = 64;

// Per connection and event name: a bucket of `burst` events refilled at `rate` per second.
const RATES = {
  pingg: { rate: 10, burst: 20 },
  totalplayer: { rate: 5, burst: 10 },
  joinroom: { rate: 5, burst: 10 },
  playerinfo: { rate: 5, burst: 10 },
  move: { rate: 20, burst: 40 },
  trap: { rate: 10, burst: 20 },
  levelcomplete: { rate: 2, burst: 5 },
  newscore: { rate: 2, burst: 5 },
  chatking: { rate: 2, burst: 5 },
  chatmessage: { rate: 2, burst: 5 },
  savedata: { rate: 2, burst: 30 },
  updateinfo: { rate: 5, burst: 10 },
  onlinecheck: { rate: 5, burst: 10 },
  speed_array: { rate: 5, burst: 10 },
  playerstats: { rate: 10, burst: 20 },
};
const DEFAULT_RATE = { rate: 5, burst: 10 };
// A connection over its rate hears about it (and the log says so) at most this often per event.
const DROP_REPORT_MS = 1000;

// Per remote address on the information service. A game scene asks for its room code once a
// minute and a player types a code by hand, so even a few dozen players behind one address
// stay far below these; a client that asks for codes of invented rooms by the thousand does not.
const HTTP_RATES = {
  code: { rate: 0.5, burst: 30 },
  room: { rate: 0.5, burst: 20 },
  // A ghost is fetched as a run starts; a player racing the top ten takes ten at once.
  replay: { rate: 1, burst: 30 },
};
// Addresses remembered at once; the one heard from least recently is forgotten first.
const HTTP_ADDRESSES = 10000;

// What one connection may add to the database.
const STORE = {
  newTimesPerConnection: 32, // (room, player) best-time rows it may create
  devicesPerConnection: 4, // save documents of distinct devices
  timesPerRoom: 1000, // best players kept per room; the slowest makes way
  telemetryRows: 20000, // device and run-end reports kept in all; the oldest go first
  telemetryFields: 48, // fields of one stored report
  telemetryKey: 64, // characters of a field name
  telemetryText: 256, // characters of a text value
};

class RateLimiter {
  constructor(rates = RATES, now = () => performance.now()) {
    this.rates = rates;
    this.now = now;
    this.buckets = new Map();
  }

  // Returns true when the event may run. A refused event counts toward the next report.
  take(event) {
    const t = this.now();
    let b = this.buckets.get(event);
    if (!b) {
      const { rate, burst } = this.rates[event] || DEFAULT_RATE;
      b = { rate, burst, tokens: burst, at: t, dropped: 0, reported: -Infinity };
      this.buckets.set(event, b);
    }
    b.tokens = Math.min(b.burst, b.tokens + ((t - b.at) / 1000) * b.rate);
    b.at = t;
    if (b.tokens >= 1) {
      b.tokens -= 1;
      return true;
    }
    b.dropped++;
    return false;
  }

  // After a refusal: the number of events dropped since the last report when one is due, else 0.
  report(event) {
    const b = this.buckets.get(event);
    const t = this.now();
    if (!b || b.dropped === 0 || t - b.reported < DROP_REPORT_MS) return 0;
    const n = b.dropped;
    b.dropped = 0;
    b.reported = t;
    return n;
  }

  limitOf(event) {
    return this.rates[event] || DEFAULT_RATE;
  }
}

// A bucket per remote address (an IPv6 address counts by its /64 network, which one client
// usually holds whole). Returns 0 when a request may run, else the seconds until it may.
class AddressLimiter {
  constructor({ rate, burst }, max = HTTP_ADDRESSES, now = () => performance.now()) {
    this.rate = rate;
    this.burst = burst;
    this.max = max;
    this.now = now;
    this.buckets = new Map();
  }

  take(address) {
    const key = addressKey(address);
    const t = this.now();
    let b = this.buckets.get(key);
    if (b) this.buckets.delete(key);
    else b = { tokens: this.burst, at: t };
    this.buckets.set(key, b);
    if (this.buckets.size > this.max) this.buckets.delete(this.buckets.keys().next().value);
    b.tokens = Math.min(this.burst, b.tokens + ((t - b.at) / 1000) * this.rate);
    b.at = t;
    if (b.tokens >= 1) {
      b.tokens -= 1;
      return 0;
    }
    return Math.ceil((1 - b.tokens) / this.rate);
  }
}

function addressKey(address) {
  const a = String(address || '').replace(/^::ffff:(?=\d+\.)/, '');
  if (!a.includes(':')) return a;
  const [head, tail = null] = a.split('::');
  const left = head ? head.split(':') : [];
  const right = tail ? tail.split(':') : [];
  const groups = tail === null ? left : [...left, ...Array(Math.max(0, 8 - left.length - right.length)).fill('0'), ...right];
  return groups
    .slice(0, 4)
    .map((g) => g.toLowerCase().replace(/^0+(?=.)/, ''))
    .join(':');
}

// Tests start services with tighter figures: options.limits = { rates, store } (not a flag).
function resolveLimits(options = {}) {
  const given = options.limits || {};
  return {
    rates: { ...RATES, ...(given.rates || {}) },
    store: { ...STORE, ...(given.store || {}) },
    http: { ...HTTP_RATES, ...(given.http || {}) },
  };
}

module.exports = {
  resolveLimits,
  TRAP_LIMIT,
  MAX_MESSAGE_BYTES,
  MAX_MESSAGE_BYTES_BENCH,
  RATES,
  DEFAULT_RATE,
  DROP_REPORT_MS,
  STORE,
  RateLimiter,
  HTTP_RATES,
  AddressLimiter,
  addressKey,
};
