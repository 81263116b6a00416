'use strict';
// "savedata": the client mirrors its save document; the reply carries the service's copy.

const { isObject, hasControlChars } = require('./validate');

const MAX_DOC_BYTES = 256 * 1024;
// Fields the service owns in the reply; a client cannot set them.
const SERVICE_FIELDS = ['_id', 'userid', 'dt'];

// The save document's fields and their JSON types. The client can only restore from a copy
// that holds every required one, so a document without them is never stored: it could win
// on play time and then block every later restore.
const REQUIRED = {
  toplam_sure: 'number',
  coin: 'number',
  inventory: 'string',
  kayittarihi: 'string',
  ServerNick: 'string',
  toplam_puan: 'number',
  toplam_oyun: 'number',
};
const OPTIONAL = {
  nick: 'string',
  os: 'string',
  installerName: 'string',
  sid: 'string',
  FirstCase: 'string',
  rewardClaimDate: 'string',
  SelectedFlag: 'string',
  SelectedAvatar: 'number',
  version: 'string',
};

// Returns { doc } or { error } with a reason for the log and the reply.
function readSaveDocument(payload) {
  if (!isObject(payload)) return { error: 'save document must be a JSON object' };
  const deviceid = typeof payload.deviceid === 'string' ? payload.deviceid.trim() : '';
  if (!deviceid || deviceid.length > 128 || hasControlChars(deviceid)) {
    return { error: 'save document needs a "deviceid" text of 1-128 printable characters' };
  }
  for (const key of Object.keys(REQUIRED)) {
    if (!Object.hasOwn(payload, key)) return { error: `save document lacks "${key}"` };
  }
  for (const [key, type] of Object.entries({ ...REQUIRED, ...OPTIONAL })) {
    if (Object.hasOwn(payload, key) && typeof payload[key] !== type) return { error: `"${key}" must be a ${type}` };
  }
  if (payload.toplam_sure < 0) return { error: '"toplam_sure" must be a number of seconds' };
  const doc = { ...payload, deviceid };
  for (const k of SERVICE_FIELDS) delete doc[k];
  if (Buffer.byteLength(JSON.stringify(doc)) > MAX_DOC_BYTES) return { error: 'save document too large' };
  return { doc };
}

function attachSaveData({ on, socket, store, log, limits }) {
  // A connection speaks for one device; a few distinct ones are allowed (a sign-in may change
  // the identity), beyond that nothing more is stored.
  const devices = new Set();
  on(socket, log, 'savedata', 'any', (payload) => {
    const read = readSaveDocument(payload);
    const doc = read.doc;
    let error = read.error;
    if (!error && !devices.has(doc.deviceid) && devices.size >= limits.store.devicesPerConnection) {
      error = `a connection may store the documents of at most ${limits.store.devicesPerConnection} devices`;
    }
    if (error) {
      // No "result": the client treats the exchange as settled and changes nothing.
      log.warn(`savedata from ${socket.id} rejected: ${error}`);
      socket.emit('savedata', { error });
      return;
    }
    devices.add(doc.deviceid);
    let stored;
    try {
      stored = store.saveDocument(doc.deviceid, doc);
    } catch (e) {
      // The client settles the exchange on any answer; without one it would wait for nothing.
      log.error(`savedata ${doc.deviceid} could not be stored: ${e.message}`);
      socket.emit('savedata', { error: 'the service could not store the document' });
      return;
    }
    if (stored.setAside) log.error(`savedata ${doc.deviceid}: stored copy was unreadable; set aside, device copy stored`);
    log.info(`savedata ${doc.deviceid}: ${stored.replaced ? 'stored' : 'kept service copy (more play time)'}; userid ${stored.userid}`);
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

module.exports = { attachSaveData, readSaveDocument };
