'use strict';
// Socket benchmark, official JS client side. Starts its own service in --bench mode on free
// ports (or uses --port N of a running one) and prints one JSON line:
// {"client":"socket.io-client", connect_ms, rtt_p50_us, rtt_p99_us, flood_events_per_s, cpu_s, peak_rss_mb}

const path = require('node:path');
const { spawn } = require('node:child_process');
const { parseArgs } = require('node:util');
const { io } = require('socket.io-client');

const { values: args } = parseArgs({
  options: {
    port: { type: 'string' },
    warmup: { type: 'string', default: '2000' },
    rounds: { type: 'string', default: '2000' },
    'flood-n': { type: 'string', default: '100000' },
    'flood-size': { type: 'string', default: '200' },
  },
});

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(
      process.execPath,
      [
        path.join(__dirname, '..', 'src', 'main.js'),
        '--bench',
        '--room-port',
        '0',
        '--http-port',
        '0',
        '--telemetry-port',
        '0',
        '--db',
        ':memory:',
        '--exit-on-stdin-close',
        '--log-level',
        'warn',
      ],
      { stdio: ['pipe', 'pipe', 'inherit'] },
    );
    let buf = '';
    child.stdout.on('data', (d) => {
      buf += d;
      const nl = buf.indexOf('\n');
      if (nl >= 0) {
        try {
          resolve({ child, port: JSON.parse(buf.slice(0, nl)).roomPort });
        } catch (e) {
          reject(new Error(`bad ready line: ${buf.slice(0, nl)}`));
        }
      }
    });
    child.once('exit', (code) => reject(new Error(`service exited early (${code})`)));
  });
}

function once(socket, event) {
  return new Promise((resolve) => socket.once(event, resolve));
}

function percentile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

async function main() {
  const server = args.port ? { child: null, port: Number(args.port) } : await startServer();
  const cpu0 = process.cpuUsage();

  const t0 = process.hrtime.bigint();
  const socket = io(`http://127.0.0.1:${server.port}`, { transports: ['websocket'], reconnection: false, forceNew: true });
  await once(socket, 'connect');
  const connectMs = Number(process.hrtime.bigint() - t0) / 1e6;

  const roundTrip = () =>
    new Promise((resolve) => {
      const start = process.hrtime.bigint();
      socket.once('pongg', () => resolve(Number(process.hrtime.bigint() - start) / 1e3));
      socket.emit('pingg');
    });
  for (let i = 0; i < Number(args.warmup); i++) await roundTrip();
  const rtts = [];
  for (let i = 0; i < Number(args.rounds); i++) rtts.push(await roundTrip());
  rtts.sort((a, b) => a - b);

  const n = Number(args['flood-n']);
  let blobs = 0;
  socket.on('blob', () => blobs++);
  const f0 = process.hrtime.bigint();
  const done = once(socket, 'flood_done');
  socket.emit('flood', { n, size: Number(args['flood-size']) });
  await done;
  const floodS = Number(process.hrtime.bigint() - f0) / 1e9;
  if (blobs !== n) throw new Error(`flood delivered ${blobs} of ${n} events`);

  const cpu = process.cpuUsage(cpu0);
  socket.close();
  if (server.child) server.child.stdin.end();

  const result = {
    client: 'socket.io-client',
    connect_ms: Number(connectMs.toFixed(3)),
    rtt_p50_us: Number(percentile(rtts, 0.5).toFixed(1)),
    rtt_p99_us: Number(percentile(rtts, 0.99).toFixed(1)),
    flood_events_per_s: Math.round(n / floodS),
    cpu_s: Number(((cpu.user + cpu.system) / 1e6).toFixed(3)),
    peak_rss_mb: Number((process.resourceUsage().maxRSS / 1024).toFixed(1)),
  };
  process.stdout.write(JSON.stringify(result) + '\n');
}

main().catch((e) => {
  process.stderr.write(`js-client bench failed: ${e.stack || e}\n`);
  process.exit(1);
});
