'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { resolveOptions, OptionsError, DEFAULT_SETTINGS } = require('../src/options');

function tmpSettings(t, doc) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelto-settings-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'settings.json');
  fs.writeFileSync(file, typeof doc === 'string' ? doc : JSON.stringify(doc));
  return file;
}

test('the deployment settings file starts the service where the game looks for it', () => {
  assert.equal(DEFAULT_SETTINGS, path.resolve(__dirname, '../../content/config/settings.json'));
  const s = JSON.parse(fs.readFileSync(DEFAULT_SETTINGS, 'utf8'));
  const { options } = resolveOptions([], {});
  assert.deepEqual([options.host, options.roomPort, options.httpPort, options.telemetryPort], ['127.0.0.1', 8888, 8890, 3333]);
  // The game's information-service and configuration addresses reach this service's HTTP port.
  for (const key of ['infoBase', 'configHost']) {
    if (s[key] === undefined) continue;
    const url = new URL(s[key]);
    assert.deepEqual([url.hostname, Number(url.port)], [options.publicHost, options.httpPort], key);
  }
  // The store identifiers the documents are built from are texts when present.
  for (const [k, v] of Object.entries(s.stores || {})) assert.equal(typeof v, 'string', k);
});

test('flags beat environment, environment beats the settings file', (t) => {
  const file = tmpSettings(t, { service: { roomPort: 1001, httpPort: 1002, telemetryPort: 1003, db: ':memory:' } });
  const cases = [
    { argv: [], env: {}, want: [1001, 1002, 1003] },
    { argv: [], env: { ZELTO_SERVICE_ROOMPORT: '2001', ZELTO_SERVICE_TELEMETRYPORT: '2003' }, want: [2001, 1002, 2003] },
    { argv: ['--room-port', '0', '--http-port=3002'], env: { ZELTO_SERVICE_ROOMPORT: '2001', ZELTO_SERVICE_HTTPPORT: '2002' }, want: [0, 3002, 1003] },
  ];
  for (const { argv, env, want } of cases) {
    const { options } = resolveOptions(['--settings', file, ...argv], env);
    assert.deepEqual([options.roomPort, options.httpPort, options.telemetryPort], want, JSON.stringify({ argv, env }));
  }
  assert.equal(resolveOptions(['--settings', file], {}).options.db, ':memory:');
  assert.equal(resolveOptions(['--settings', file], { ZELTO_SERVICE_DB: '/tmp/x.db' }).options.db, '/tmp/x.db');
  assert.equal(resolveOptions(['--settings', file, '--db', ':memory:'], { ZELTO_SERVICE_DB: '/tmp/x.db' }).options.db, ':memory:');
  const named = resolveOptions(['--settings', file], { ZELTO_SERVICE_SERVERNAME: 'eu-1', ZELTO_SERVICE_PUBLICHOST: 'h.example' }).options;
  assert.deepEqual([named.serverName, named.publicHost], ['eu-1', 'h.example']);
  const peers = resolveOptions(['--settings', file, '--peer', 'eu=10.0.0.1:8888', '--peer', 'us=h.example:9000'], {}).options.peers;
  assert.deepEqual(peers, [
    { name: 'eu', ipport: '10.0.0.1:8888' },
    { name: 'us', ipport: 'h.example:9000' },
  ]);
});

test('bad options are clear errors', (t) => {
  const good = tmpSettings(t, {});
  const cases = [
    [['--room-port', 'abc'], {}, /--room-port/],
    [['--http-port', '70000'], {}, /--http-port/],
    [[], { ZELTO_SERVICE_TELEMETRYPORT: '-1' }, /ZELTO_SERVICE_TELEMETRYPORT/],
    [['--log-level', 'loud'], {}, /--log-level/],
    [['--no-such-flag'], {}, /Unknown option/],
    [['--peer', 'nohost'], {}, /NAME=HOST:PORT/],
    [['--date', '2024-11-05'], {}, /dd\.MM\.yyyy/],
    [['--ping-interval', '0'], {}, /positive/],
  ];
  for (const [argv, env, re] of cases) {
    assert.throws(
      () => resolveOptions(['--settings', good, ...argv], env),
      (e) => e instanceof OptionsError && re.test(e.message),
      argv.join(' '),
    );
  }
  const broken = tmpSettings(t, '{ "service": ');
  assert.throws(() => resolveOptions(['--settings', broken], {}), /not valid JSON/);
  const wrongType = tmpSettings(t, { service: { roomPort: 'eighty' } });
  assert.throws(() => resolveOptions(['--settings', wrongType], {}), /service\.roomPort/);
  assert.throws(() => resolveOptions(['--settings', '/nonexistent/settings.json'], {}), /cannot read settings/);
});
