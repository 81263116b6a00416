'use strict';
// Room soak: N socket.io clients in rooms of --room-size, each sending its pose --rate times a
// second, against a service it starts itself (or --port N of a running one). Prints one JSON line:
// {players, rooms, seconds, poses_sent, entries_received, entries_expected, latency_p50_ms,
//  latency_p99_ms, fanout_p50_ms, fanout_p99_ms, service_cpu_pct, service_rss_mb,
//  tool_loop_p99_ms, disconnects}
//
// latency: a pose's send to its arrival at another member; it includes the wait for the room
// tick (up to one tick period by design).
// fanout: per "playersPos" message, its arrival minus the send of the newest pose it carries.
// The tick came after that send, so this is an upper bound of tick-to-arrival, the service's
// own delay; with 15 poses per message the newest was sent a few ms before the tick.
// The clients run in --workers processes (default: one per 250 players), which share the
// machine's clock; tool_loop_p99_ms is the worst worker's event-loop delay p99 and tells whether
// the clients kept up (if it is large, the figures measure the tool, not the service).

const path = require('node:path');
const fs = require('node:fs');
const { spawn } = require('node:child_process');
const { parseArgs } = require('node:util');
const { monitorEventLoopDelay } = require('node:perf_hooks');
const { io } = require('socket.io-client');

const { values: args } = parseArgs({
  options: {
    port: { type: 'string' },
    players: { type: 'string', default: '1000' },
    'room-size': { type: 'string', default: '16' },
    rate: { type: 'string', default: '10' },
    seconds: { type: 'string', default: '20' },
    warmup: { type: 'string', default: '3' },
    workers: { type: 'string' },
    // The service to start (default: this folder's src/main.js) and extra node flags for it,
    // e.g. --node-flags "--cpu-prof --cpu-prof-dir=/tmp/prof".
    'service-main': { type: 'string' },
    'node-flags': { type: 'string', default: '' },
    // Headless game bots beside the clients: `zelto --headless` playing a Parkour map online in
    // real time with the reference bot ("finish"); a map's room takes 16 (maxplayer), so each
    // group of 16 bots plays the next map of --bot-maps.
    bots: { type: 'string', default: '0' },
    zelto: { type: 'string', default: path.join(__dirname, '..', '..', 'build', 'release', 'bin', 'zelto') },
    'bot-maps': { type: 'string', default: 'Highline,Survival,Skyway,Factory' },
    // Internal: run as one worker for players [first, first + players) with this clock base.
    worker: { type: 'boolean' },
    first: { type: 'string', default: '0' },
    base: { type: 'string' },
  },
});
const PLAYERS = Number(args.players);
const ROOM_SIZE = Number(args['room-size']);
const RATE = Number(args.rate);
const SECONDS = Number(args.seconds);
const WARMUP = Number(args.warmup);

// Histograms of 0.1 ms buckets up to 5 s, so workers can hand theirs over as one line.
const BUCKET_MS = 0.1;
const BUCKETS = 50000;
const histogram = () => new Array(BUCKETS + 1).fill(0);
function record(h, ms) {
  h[Math.max(0, Math.min(BUCKETS, Math.floor(ms / BUCKET_MS)))]++;
}
function percentile(h, p) {
  const total = h.reduce((a, b) => a + b, 0);
  if (total === 0) return null;
  let seen = 0;
  for (let i = 0; i < h.length; i++) {
    seen += h[i];
    if (seen > (p / 100) * total) return i * BUCKET_MS;
  }
  return BUCKETS * BUCKET_MS;
}

function startServer() {
  return new Promise((resolve, reject) => {
    const main = args['service-main'] || path.join(__dirname, '..', 'src', 'main.js');
    const nodeFlags = args['node-flags'].split(' ').filter(Boolean);
    const flags = ['--room-port', '0', '--http-port', '0', '--telemetry-port', '0', '--db', ':memory:', '--exit-on-stdin-close', '--log-level', 'warn'];
    const child = spawn(process.execPath, [...nodeFlags, main, ...flags], { stdio: ['pipe', 'pipe', 'inherit'] });
    let buf = '';
    child.stdout.on('data', (d) => {
      buf += d;
      const nl = buf.indexOf('\n');
      if (nl < 0) return;
      try {
        const ready = JSON.parse(buf.slice(0, nl));
        resolve({ child, port: ready.roomPort, httpPort: ready.httpPort });
      } catch {
        reject(new Error(`bad ready line: ${buf.slice(0, nl)}`));
      }
    });
    child.on('exit', (code) => reject(new Error(`service exited with ${code}`)));
  });
}

// utime + stime of a process in seconds, and its resident set in MiB (Linux /proc).
function procStats(pid, file = `/proc/${pid}/stat`) {
  try {
    const stat = fs.readFileSync(file, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return { cpu: (Number(f[11]) + Number(f[12])) / 100, rssMb: (Number(f[21]) * 4096) / 2 ** 20 };
  } catch {
    return null;
  }
}

// One headless game bot: its own data folder and scenario, playing until `seconds` are over.
function startBot(k, server, seconds, dir) {
  const maps = args['bot-maps'].split(',');
  const map = maps[Math.floor(k / 16) % maps.length];
  const http = `http://127.0.0.1:${server.httpPort}`;
  const scenario = {
    prefs: { opt_sens: 1.0 },
    state: { OyunMode: 'Parkour', ParkourMap: map, ServerURL: `ws://127.0.0.1:${server.port}`, ServerNick: `bot${k}` },
    scene: 'game2',
    realtime: true,
    seconds,
    settings: { online: true, infoBase: http, configHost: http },
    actions: [{ t: 0.2, bot: 'finish' }],
  };
  const file = path.join(dir, `bot${k}.json`);
  fs.writeFileSync(file, JSON.stringify(scenario));
  const trace = path.join(dir, `bot${k}.trace`);
  const child = spawn(args.zelto, ['--headless', '--scenario', file, '--trace', trace], { stdio: ['ignore', 'ignore', 'inherit'] });
  const done = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  // Whether it joined a room: the pose sender logs the room it was placed in.
  const joined = () => {
    try {
      return fs.readFileSync(trace, 'utf8').includes('OnConnectToRoom NetworkTransformUpdate');
    } catch {
      return false;
    }
  };
  return { child, done, joined, map };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One worker: connects its players, waits for the warm-up, measures, prints one JSON line.
// Times are ms since `base` (wall clock), the same in every worker.
async function worker(port, first, count, base) {
  const now = () => performance.timeOrigin + performance.now() - base;
  const lat = histogram();
  const fan = histogram();
  let measuring = false;
  let posesSent = 0;
  let entries = 0;
  let disconnects = 0;
  const clients = [];
  for (let i = first; i < first + count; i++) {
    const room = `Soak-${Math.floor(i / ROOM_SIZE)}`;
    const socket = io(`http://127.0.0.1:${port}`, { transports: ['websocket'], reconnection: false, forceNew: true });
    socket.on('playersPos', (p) => {
      if (!measuring || !p || !p.res) return;
      const at = now();
      let newest = -Infinity;
      for (const e of Object.values(p.res)) {
        if (typeof e.y !== 'number') continue;
        record(lat, at - e.y);
        newest = Math.max(newest, e.y);
        entries++;
      }
      if (newest > -Infinity) record(fan, at - newest);
    });
    socket.on('disconnect', () => {
      if (measuring) disconnects++;
    });
    clients.push(
      new Promise((resolve, reject) => {
        socket.once('connect_error', reject);
        socket.once('connectToRoom', () => resolve(socket));
        socket.once('connect', () => {
          socket.emit('joinroom', { room });
          socket.emit('playerinfo', { nick: `soak${i}`, rank_str: 'Soak', rank_id: 0, score: 0 });
        });
      }),
    );
    if (clients.length % 50 === 0) await Promise.all(clients.slice(-50));
  }
  const sockets = await Promise.all(clients);
  // Each sends at its own phase; "y" carries the send time, "x" a counter.
  const timers = sockets.map((s, k) => {
    let n = 0;
    const send = () => {
      s.emit('move', { x: ++n, y: now(), z: k, lx: 0, ly: 0, lz: 0, ry: 0, rw: 1, pr: '-' });
      if (measuring) posesSent++;
    };
    return setTimeout(
      () => {
        send();
        timers[k] = setInterval(send, 1000 / RATE);
      },
      Math.random() * (1000 / RATE),
    );
  });
  // Every worker measures the same window of the shared clock.
  await sleep(Math.max(0, WARMUP * 1000 - now()));
  const loop = monitorEventLoopDelay({ resolution: 5 });
  loop.enable();
  measuring = true;
  await sleep(Math.max(0, (WARMUP + SECONDS) * 1000 - now()));
  measuring = false;
  loop.disable();
  for (const t of timers) clearInterval(t);
  for (const s of sockets) s.close();
  return { posesSent, entries, disconnects, lat, fan, loopP99: loop.percentile(99) / 1e6 };
}

function runWorker(port, first, count, base) {
  return new Promise((resolve, reject) => {
    const flags = ['--worker', '--port', String(port), '--first', String(first), '--players', String(count), '--base', String(base)];
    for (const k of ['room-size', 'rate', 'seconds', 'warmup']) flags.push(`--${k}`, String(args[k]));
    const child = spawn(process.execPath, [__filename, ...flags], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.on('exit', (code) => {
      if (code !== 0) return reject(new Error(`worker exited with ${code}`));
      resolve(JSON.parse(out));
    });
  });
}

async function main() {
  if (args.worker) {
    const r = await worker(Number(args.port), Number(args.first), PLAYERS, Number(args.base));
    process.stdout.write(JSON.stringify(r));
    process.exit(0);
  }
  const server = args.port ? { child: null, port: Number(args.port) } : await startServer();
  const workers = Number(args.workers || Math.max(1, Math.ceil(PLAYERS / 250)));
  // Whole rooms per worker; connecting 1,000 players takes a few seconds, so the clock's zero
  // leaves time for it before the warm-up ends.
  const rooms = Math.ceil(PLAYERS / ROOM_SIZE);
  const base = Date.now() + 2000 + PLAYERS * 5;
  const jobs = [];
  for (let w = 0, room = 0; w < workers; w++) {
    const take = Math.ceil((rooms - room) / (workers - w));
    const first = room * ROOM_SIZE;
    const count = Math.min(PLAYERS, (room + take) * ROOM_SIZE) - first;
    room += take;
    if (count > 0) jobs.push(runWorker(server.port, first, count, base));
  }
  const start = Date.now();
  const waitStart = base + WARMUP * 1000 - start;
  const BOTS = Number(args.bots);
  const botDir = BOTS > 0 ? fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'zelto-soak-')) : null;
  const bots = [];
  for (let k = 0; k < BOTS; k++) bots.push(startBot(k, server, (waitStart + SECONDS * 1000) / 1000 + 2, botDir));
  let before = null;
  let botsBefore = [];
  let botsAfter = [];
  const sampler = setTimeout(
    () => {
      before = server.child && procStats(server.child.pid);
      botsBefore = bots.map((b) => [procStats(b.child.pid), procStats(b.child.pid, `/proc/${b.child.pid}/task/${b.child.pid}/stat`)]);
    },
    Math.max(0, waitStart),
  );
  const sampled = new Promise((resolve) =>
    setTimeout(
      () => {
        botsAfter = bots.map((b) => [procStats(b.child.pid), procStats(b.child.pid, `/proc/${b.child.pid}/task/${b.child.pid}/stat`)]);
        resolve();
      },
      Math.max(0, waitStart + SECONDS * 1000),
    ),
  );
  const results = await Promise.all(jobs);
  clearTimeout(sampler);
  const after = server.child && procStats(server.child.pid);
  await sampled;
  const botCodes = await Promise.all(bots.map((b) => b.done));
  // A bot's frame time: CPU time over the window per frame at 60 frames a second (the frames are
  // paced to the wall clock), of the whole process (main and socket threads) and of the main
  // thread alone (the game frame).
  // [whole process, main thread]
  const perFrame = (which) =>
    bots
      .map((b, k) => {
        const x = botsBefore[k] && botsBefore[k][which];
        const y = botsAfter[k] && botsAfter[k][which];
        return x && y ? ((y.cpu - x.cpu) / (SECONDS * 60)) * 1e6 : null;
      })
      .filter((v) => v !== null)
      .sort((a, b) => a - b);
  const botFrameUs = perFrame(0);
  const botMainUs = perFrame(1);
  const botsJoined = bots.filter((b) => b.joined()).length;
  if (botDir) fs.rmSync(botDir, { recursive: true, force: true });

  const lat = histogram();
  const fan = histogram();
  let posesSent = 0;
  let entries = 0;
  let disconnects = 0;
  let loopP99 = 0;
  for (const r of results) {
    r.lat.forEach((n, i) => (lat[i] += n));
    r.fan.forEach((n, i) => (fan[i] += n));
    posesSent += r.posesSent;
    entries += r.entries;
    disconnects += r.disconnects;
    loopP99 = Math.max(loopP99, r.loopP99);
  }
  // Each pose goes to the other members of its room (the last room may be smaller).
  let pairs = 0;
  for (let r = 0; r < rooms; r++) {
    const size = Math.min(ROOM_SIZE, PLAYERS - r * ROOM_SIZE);
    pairs += size * (size - 1);
  }
  const round = (v) => (v === null ? null : Math.round(v * 10) / 10);
  console.log(
    JSON.stringify({
      players: PLAYERS,
      rooms,
      workers: jobs.length,
      seconds: SECONDS,
      poses_sent: posesSent,
      entries_received: entries,
      entries_expected: Math.round((posesSent * pairs) / PLAYERS),
      latency_p50_ms: round(percentile(lat, 50)),
      latency_p99_ms: round(percentile(lat, 99)),
      fanout_p50_ms: round(percentile(fan, 50)),
      fanout_p99_ms: round(percentile(fan, 99)),
      service_cpu_pct: before && after ? round(((after.cpu - before.cpu) / SECONDS) * 100) : null,
      service_rss_mb: after ? round(after.rssMb) : null,
      tool_loop_p99_ms: round(loopP99),
      disconnects,
      ...(BOTS > 0 && {
        bots: BOTS,
        bots_in_room: botsJoined,
        bots_failed: botCodes.filter((c) => c !== 0).length,
        bot_frame_cpu_us_p50: botFrameUs.length ? round(botFrameUs[Math.floor(botFrameUs.length / 2)]) : null,
        bot_frame_cpu_us_max: botFrameUs.length ? round(botFrameUs.at(-1)) : null,
        bot_main_thread_us_p50: botMainUs.length ? round(botMainUs[Math.floor(botMainUs.length / 2)]) : null,
      }),
    }),
  );
  if (server.child) server.child.stdin.end();
}

main().catch((e) => {
  console.error(e.stack);
  process.exit(1);
});
