'use strict';
// "savedata": the client mirrors its save document; the reply carries the service's copy.

const { isObject, hasControlChars } = require('./validate');

const MAX_DOC_BYTES = 256 * 1024;
const INT32_MAX = 2147483647;
// Fields the service owns in the reply; a client cannot set them.
const SERVICE_FIELDS = ['_id', 'userid', 'dt'];

// The client stores every number of the document in a 32-bit integer. Counters, the balance and
// the play time are never negative; a fraction would never survive the client's store, so a
// copy holding one would look ahead of the device on every exchange.
const count = (v) => Number.isInteger(v) && v >= 0 && v <= INT32_MAX;
const avatar = (v) => Number.isInteger(v) && v >= -1 && v <= INT32_MAX;
// The inventory's stored text: item identifiers joined by "," (no blanks), or empty.
const INVENTORY = /^(?:\d{1,10}(?:,\d{1,10})*)?$/;
const inventory = (v) => INVENTORY.test(v) && (v === '' || v.split(',').every((n) => Number(n) <= INT32_MAX));
const textOf = (max) => (v) => v.length <= max;

// [JSON type, check, what the check wants]. The client can only restore from a copy that
// holds every required field, so a document without them is never stored: it could win on
// play time and then block every later restore.
const REQUIRED = {
  toplam_sure: ['number', count, 'whole seconds, 0 to 2^31-1'],
  coin: ['number', count, 'a whole number, 0 to 2^31-1'],
  inventory: ['string', inventory, 'item numbers joined by ","'],
  kayittarihi: ['string', textOf(32), 'at most 32 characters'],
  ServerNick: ['string', textOf(64), 'at most 64 characters'],
  toplam_puan: ['number', count, 'a whole number, 0 to 2^31-1'],
  toplam_oyun: ['number', count, 'a whole number, 0 to 2^31-1'],
};
const OPTIONAL = {
  nick: ['string', textOf(64), 'at most 64 characters'],
  os: ['string', textOf(256), 'at most 256 characters'],
  installerName: ['string', textOf(256), 'at most 256 characters'],
  sid: ['string', textOf(256), 'at most 256 characters'],
  FirstCase: ['string', textOf(16), 'at most 16 characters'],
  rewardClaimDate: ['string', textOf(32), 'at most 32 characters'],
  SelectedFlag: ['string', textOf(64), 'at most 64 characters'],
  SelectedAvatar: ['number', avatar, 'a whole number, -1 to 2^31-1'],
  version: ['string', textOf(64), 'at most 64 characters'],
};
const FIELDS = { ...REQUIRED, ...OPTIONAL };

// The device's secret: made on the device, kept there across reinstalls, never stored here as
// given (only its salted hash) and never sent back.
const SECRET_MIN = 16;
const SECRET_MAX = 128;

// Checks the fields of a document (one from a client, or a copy read back from the store).
// Returns an error text, or null.
function fieldError(doc) {
  for (const key of Object.keys(REQUIRED)) {
    if (!Object.hasOwn(doc, key)) return `save document lacks "${key}"`;
  }
  for (const [key, [type, ok, want]] of Object.entries(FIELDS)) {
    if (!Object.hasOwn(doc, key)) continue;
    if (typeof doc[key] !== type) return `"${key}" must be a ${type}`;
    if (!ok(doc[key])) return `"${key}" must be ${want}`;
  }
  return null;
}

// Returns { doc, secret } (secret null when the document has none) or { error } with a reason
// for the log and the reply.
function readSaveDocument(payload) {
  if (!isObject(payload)) return { error: 'save document must be a JSON object' };
  const deviceid = typeof payload.deviceid === 'string' ? payload.deviceid.trim() : '';
  if (!deviceid || deviceid.length > 128 || hasControlChars(deviceid)) {
    return { error: 'save document needs a "deviceid" text of 1-128 printable characters' };
  }
  let secret = null;
  if (Object.hasOwn(payload, 'secret')) {
    const s = payload.secret;
    if (typeof s !== 'string' || s.length < SECRET_MIN || s.length > SECRET_MAX || hasControlChars(s)) {
      return { error: `"secret" must be a text of ${SECRET_MIN}-${SECRET_MAX} printable characters` };
    }
    secret = s;
  }
  const error = fieldError(payload);
  if (error) return { error };
  const doc = { ...payload, deviceid };
  delete doc.secret;
  for (const k of SERVICE_FIELDS) delete doc[k];
  if (Buffer.byteLength(JSON.stringify(doc)) > MAX_DOC_BYTES) return { error: 'save document too large' };
  return { doc, secret };
}

function attachSaveData({ on, socket, store, log, limits }) {
  // A connection speaks for one device; a few distinct ones are allowed (a sign-in may change
  // the identity), beyond that nothing more is stored.
  const devices = new Set();
  const refuse = (error) => {
    // No "result": the client treats the exchange as settled and changes nothing.
    log.warn(`savedata from ${socket.id} refused: ${error}`);
    socket.emit('savedata', { error });
  };
  on(socket, log, 'savedata', 'any', (payload) => {
    const read = readSaveDocument(payload);
    if (read.error) return refuse(read.error);
    const { doc, secret } = read;
    if (!devices.has(doc.deviceid) && devices.size >= limits.store.devicesPerConnection) {
      return refuse(`a connection may store the documents of at most ${limits.store.devicesPerConnection} devices`);
    }
    let stored;
    try {
      stored = store.saveDocument(doc.deviceid, doc, secret);
    } catch (e) {
      // The client settles the exchange on any answer; without one it would wait for nothing.
      log.error(`savedata from ${socket.id} could not be stored: ${e.message}`);
      socket.emit('savedata', { error: 'the service could not store the document' });
      return;
    }
    if (stored.refused) return refuse(stored.refused);
    devices.add(doc.deviceid);
    if (stored.claimed) log.info(`savedata from ${socket.id}: device secret claimed; userid ${stored.userid}`);
    if (stored.setAside) log.error(`savedata userid ${stored.userid}: stored copy was unreadable; set aside, device copy stored`);
    log.info(`savedata from ${socket.id}: ${stored.replaced ? 'stored' : 'kept service copy (more play time)'}; userid ${stored.userid}`);
    log.debug(`savedata userid ${stored.userid} is device ${doc.deviceid}`);
    socket.emit('savedata', {
      result: {
        ...stored.doc,
        toplam_sure: stored.toplam_sure,
        _id: doc.deviceid,
        deviceid: doc.deviceid,
        userid: stored.userid,
        dt: stored.updated,
      },
    });
  });
}

module.exports = { attachSaveData, readSaveDocument, fieldError, SECRET_MIN, SECRET_MAX };
