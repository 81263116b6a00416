'use strict';
// Plays a run's replay again with the game's headless runner before its time is believed.
// The runner is a child process started with an argument list (never a shell), on a file this
// module names in a private directory, under a time limit and an output limit; only a bounded
// number run at once and a bounded number wait.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const crypto = require('node:crypto');
const { spawn } = require('node:child_process');

// The simulation's fixed step: a re-simulated time and a claimed one agree within it.
const FIXED_STEP = 0.02;

const VERIFY_DEFAULTS = {
  zeltoBin: null,
  replayMaxBytes: 512 * 1024, // a 5-minute run is about 20 KB; a file far beyond is no run
  verifyTimeoutMs: 15000, // scene load plus the re-simulation, with room for a loaded machine
  verifyOutputBytes: 64 * 1024, // the verdict is one short JSON line; the log goes to stderr
  verifyConcurrency: 2,
  verifyQueue: 16,
};

// The largest Socket.IO message a legitimate "newscore" with a replay of `maxBytes` needs:
// the base64 text plus the run report around it.
function messageBytesFor(maxBytes) {
  return Math.ceil(maxBytes / 3) * 4 + 64 * 1024;
}

class ReplayVerifier {
  constructor(opts = {}, log) {
    this.o = { ...VERIFY_DEFAULTS, ...opts };
    this.log = log;
    this.running = 0;
    this.waiting = [];
    this.dir = null;
    this.seq = 0;
  }

  // Created on first use, readable by this user only; removed by close().
  #tempDir() {
    if (!this.dir) this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-verify-'));
    return this.dir;
  }

  // Decodes a base64 replay: { bytes } or { reason }.
  decode(b64) {
    if (typeof b64 !== 'string' || b64 === '') return { reason: 'no-replay' };
    // The base64 text of maxBytes is about 4/3 of it; refuse before decoding anything larger.
    if (b64.length > Math.ceil(this.o.replayMaxBytes / 3) * 4 + 4) return { reason: 'replay-too-large' };
    if (!/^[A-Za-z0-9+/]*={0,2}$/.test(b64) || b64.length % 4 === 1) return { reason: 'bad-replay' };
    const bytes = Buffer.from(b64, 'base64');
    if (bytes.length === 0) return { reason: 'no-replay' };
    if (bytes.length > this.o.replayMaxBytes) return { reason: 'replay-too-large' };
    return { bytes };
  }

  // Resolves with { verdict } (the runner's JSON and exit code) or { reason, detail }.
  verify(bytes) {
    if (!this.o.zeltoBin) return Promise.resolve({ reason: 'no-verifier', detail: 'no headless runner configured (--zelto-bin)' });
    if (this.running >= this.o.verifyConcurrency && this.waiting.length >= this.o.verifyQueue) {
      return Promise.resolve({ reason: 'verify-busy', detail: `${this.running} running, ${this.waiting.length} waiting` });
    }
    return new Promise((resolve) => {
      const job = () => this.#run(bytes).then(resolve, (e) => resolve({ reason: 'verify-failed', detail: e.message }));
      if (this.running < this.o.verifyConcurrency) job();
      else this.waiting.push(job);
    });
  }

  get busy() {
    return { running: this.running, waiting: this.waiting.length };
  }

  async #run(bytes) {
    this.running++;
    const file = path.join(this.#tempDir(), `${process.pid}-${++this.seq}-${crypto.randomBytes(6).toString('hex')}.zrp`);
    try {
      await fs.promises.writeFile(file, bytes, { mode: 0o600, flag: 'wx' });
      return await this.#child(file);
    } finally {
      fs.promises.rm(file, { force: true }).catch(() => {});
      this.running--;
      const next = this.waiting.shift();
      if (next) next();
    }
  }

  #child(file) {
    return new Promise((resolve) => {
      let child;
      try {
        child = spawn(this.o.zeltoBin, ['--headless', '--replay', file, '--verify'], {
          shell: false,
          stdio: ['ignore', 'pipe', 'pipe'],
          env: { ...process.env, ZELTO_LOG: process.env.ZELTO_LOG || 'warn' },
        });
      } catch (e) {
        resolve({ reason: 'verify-failed', detail: `cannot start ${this.o.zeltoBin}: ${e.message}` });
        return;
      }
      let out = '';
      let seen = 0;
      let failure = null;
      let done = false;
      const stop = (reason, detail) => {
        if (failure) return;
        failure = { reason, detail };
        child.kill('SIGKILL');
      };
      const timer = setTimeout(() => stop('verify-timeout', `no verdict within ${this.o.verifyTimeoutMs} ms`), this.o.verifyTimeoutMs);
      // stdout is kept (the verdict); stderr only counts toward the limit, so that a runner
      // that floods either is stopped.
      const count = (chunk, keep) => {
        seen += chunk.length;
        if (seen > this.o.verifyOutputBytes) return stop('verify-output', `more than ${this.o.verifyOutputBytes} bytes of output`);
        if (keep) out += chunk.toString('utf8');
      };
      child.stdout.on('data', (c) => count(c, true));
      child.stderr.on('data', (c) => count(c, false));
      const finish = (code, signal, error) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        if (failure) return resolve(failure);
        if (error) return resolve({ reason: 'verify-failed', detail: `cannot start ${this.o.zeltoBin}: ${error.message}` });
        const line = out.trim().split('\n').pop() || '';
        let verdict = null;
        try {
          verdict = JSON.parse(line);
        } catch {
          // no verdict: reported below
        }
        if (!verdict || typeof verdict !== 'object' || Array.isArray(verdict)) {
          return resolve({ reason: 'verify-failed', detail: `no verdict (exit ${code ?? signal})` });
        }
        resolve({ verdict, code });
      };
      child.on('error', (e) => finish(null, null, e));
      child.on('close', (code, signal) => finish(code, signal, null));
    });
  }

  close() {
    if (this.dir) fs.rmSync(this.dir, { recursive: true, force: true });
    this.dir = null;
  }
}

// What a verdict means for a claimed run sent from `room`, whose map is `scene`:
// null when the record may be stored, else { reason, detail }.
function judge(result, claim, scene, room) {
  if (result.reason) return result;
  const v = result.verdict;
  const why = typeof v.reason === 'string' && v.reason ? v.reason : '';
  if (result.code === 2) return { reason: 'replay-refused', detail: why || 'the runner refused the file' };
  if (v.verified !== true || result.code !== 0) return { reason: 'replay-mismatch', detail: why || 'the re-simulation disagrees with the replay' };
  if (v.finished !== true) return { reason: 'not-finished', detail: 'the re-simulated run does not reach the level end' };
  if (!scene || v.scene !== scene) return { reason: 'wrong-map', detail: `the replay plays ${preview(v.scene)}, the room's map is ${preview(scene)}` };
  // Rooms of one scene (a Casual map's difficulties) keep separate lists: a run counts only in
  // the room it was played in.
  if (typeof v.room !== 'string' || v.room !== room)
    return { reason: 'wrong-room', detail: `the replay was played in ${preview(v.room)}, sent from ${preview(room)}` };
  const time = Number(v.time);
  if (!Number.isFinite(time)) return { reason: 'verify-failed', detail: 'the verdict has no time' };
  // Within one fixed step: the HUD time of a desktop run is summed from frame times.
  if (claim.time <= time - FIXED_STEP) return { reason: 'time-claimed-lower', detail: `claimed ${claim.time}, replays to ${time}` };
  if (Math.abs(claim.time - time) >= FIXED_STEP) return { reason: 'time-mismatch', detail: `claimed ${claim.time}, replays to ${time}` };
  if (Math.trunc(Number(v.score)) !== claim.score) return { reason: 'score-mismatch', detail: `claimed ${claim.score}, replays to ${v.score}` };
  return null;
}

function preview(s) {
  return JSON.stringify(typeof s === 'string' ? s.slice(0, 64) : (s ?? null));
}

module.exports = { ReplayVerifier, judge, messageBytesFor, FIXED_STEP, VERIFY_DEFAULTS };
