'use strict';
// Command-line entry: `npm start` / `node src/main.js [flags]`.
// Prints one JSON ready line on stdout; every log line goes to stderr.

const { resolveOptions, OptionsError } = require('./options');
const { startService } = require('./service');
const log = require('./log').logger('main');

async function main() {
  let resolved;
  try {
    resolved = resolveOptions();
  } catch (e) {
    if (e instanceof OptionsError) {
      process.stderr.write(`zelto-service: ${e.message}\n`);
      process.exit(2);
    }
    throw e;
  }
  if (resolved.help) {
    process.stdout.write(resolved.help + '\n');
    return;
  }
  const { options, settings } = resolved;
  let service;
  try {
    service = await startService(options, settings);
  } catch (e) {
    log.error(e.message);
    process.exit(1);
  }

  let stopping = false;
  const stop = async (why) => {
    if (stopping) return;
    stopping = true;
    log.info(`stopping: ${why}`);
    const force = setTimeout(() => process.exit(1), 5000);
    force.unref();
    await service.close();
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
  if (options.exitOnStdinClose) {
    process.stdin.on('end', () => stop('stdin closed'));
    process.stdin.on('close', () => stop('stdin closed'));
    process.stdin.on('error', () => stop('stdin error'));
    process.stdin.resume();
  }
  process.stdout.write(JSON.stringify({ ready: true, ...service.ports }) + '\n');
}

main().catch((e) => {
  log.error(`fatal: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
});
