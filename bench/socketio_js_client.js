'use strict';
// The official socket.io-client 4.8 side of bench_socketio: the same three measurements against
// the same running service (--port), one JSON line on stdout.
//   node bench/socketio_js_client.js --port N [--warmup 2000] [--rounds 2000] [--flood-n 100000] [--flood-size 200] [--floods 5]

const path = require('node:path');
const { parseArgs } = require('node:util');
const { io } = require(path.resolve(__dirname, '../service/node_modules/socket.io-client'));

const { values: args } = parseArgs({
  options: {
    port: { type: 'string' },
    warmup: { type: 'string', default: '2000' },
    rounds: { type: 'string', default: '2000' },
    'flood-n': { type: 'string', default: '100000' },
    'flood-size': { type: 'string', default: '200' },
    floods: { type: 'string', default: '5' },
  },
});

const once = (socket, event) => new Promise((resolve) => socket.once(event, resolve));
const cpuSeconds = (c) => (c.user + c.system) / 1e6;

async function main() {
  if (!args.port) throw new Error('--port is required');
  const t0 = process.hrtime.bigint();
  const socket = io(`http://127.0.0.1:${args.port}`, { transports: ['websocket'], reconnection: false, forceNew: true });
  await once(socket, 'connect');
  const connectMs = Number(process.hrtime.bigint() - t0) / 1e6;

  const trip = () =>
    new Promise((resolve) => {
      const start = process.hrtime.bigint();
      socket.once('pongg', () => resolve(Number(process.hrtime.bigint() - start) / 1e3));
      socket.emit('pingg');
    });
  for (let i = 0; i < Number(args.warmup); i++) await trip();
  const rtts = [];
  for (let i = 0; i < Number(args.rounds); i++) rtts.push(await trip());
  rtts.sort((a, b) => a - b);
  const pct = (q) => rtts[Math.min(rtts.length - 1, Math.floor(q * rtts.length))];

  // Several floods, medians reported, as on the C++ side.
  const n = Number(args['flood-n']);
  let blobs = 0;
  socket.on('blob', () => blobs++);
  const rates = [];
  const cpus = [];
  for (let k = 0; k < Number(args.floods); k++) {
    blobs = 0;
    const done = once(socket, 'flood_done');
    const cpu0 = process.cpuUsage();
    const f0 = process.hrtime.bigint();
    socket.emit('flood', { n, size: Number(args['flood-size']) });
    await done;
    rates.push(n / (Number(process.hrtime.bigint() - f0) / 1e9));
    cpus.push(cpuSeconds(process.cpuUsage(cpu0)));
    if (blobs !== n) throw new Error(`flood delivered ${blobs} of ${n} events`);
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const floodCpu = median(cpus);
  socket.close();

  process.stdout.write(
    JSON.stringify({
      client: 'socket.io-client',
      connect_ms: +connectMs.toFixed(3),
      rtt_p50_us: +pct(0.5).toFixed(1),
      rtt_p99_us: +pct(0.99).toFixed(1),
      flood_events_per_s: Math.round(median(rates)),
      flood_cpu_s: +floodCpu.toFixed(3),
      cpu_us_per_event: +((floodCpu / n) * 1e6).toFixed(3),
      cpu_s: +cpuSeconds(process.cpuUsage()).toFixed(3),
      peak_rss_mb: +(process.resourceUsage().maxRSS / 1024).toFixed(1),
    }) + '\n',
  );
}

main().catch((e) => {
  process.stderr.write(`socketio_js_client failed: ${e.stack || e}\n`);
  process.exit(1);
});
