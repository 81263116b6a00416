'use strict';
// The static documents of the configuration host and the information service, and the
// advertising identifiers pushed over the socket. Built-in values can be overridden per key
// by JSON files in a documents folder (--docs-dir).

const fs = require('node:fs');
const path = require('node:path');
const { isObject } = require('./validate');

// Name used for the third advertising network's keys in these documents.
const AD_NET3 = 'adnet3';

function socketAddress(host, port) {
  return `ws://${host}:${port}/socket.io/?EIO=4&transport=websocket`;
}

function adSets() {
  return [
    {
      freq: 70,
      alias: 'primary',
      andinters: 'and-inters-primary',
      andreward: 'and-reward-primary',
      iosinters: 'ios-inters-primary',
      iosreward: 'ios-reward-primary',
      [`${AD_NET3}_and_gameid`]: '1000001',
      [`${AD_NET3}_ios_gameid`]: '1000002',
    },
    {
      freq: 30,
      alias: 'secondary',
      andinters: 'and-inters-secondary',
      andreward: 'and-reward-secondary',
      iosinters: 'ios-inters-secondary',
      iosreward: 'ios-reward-secondary',
      [`${AD_NET3}_and_gameid`]: '1000003',
      [`${AD_NET3}_ios_gameid`]: '1000004',
    },
  ];
}

// Every key the client reads. Values the client applies whether present or not
// (failtime, analog_bunny_mult, maxplayer, booster and extra-case values) are always positive.
function configDocument({ publicHost, telemetryPort }) {
  return {
    ids: adSets(),
    wait: 90,
    waitfirst: 180,
    ads_max_prob: 30,
    [`${AD_NET3}_inters_factor`]: 1.0,
    [`${AD_NET3}_inters_factor_android`]: 1.0,
    [`${AD_NET3}_inters_factor_ios`]: 1.0,
    tutorial_enabled: true,
    failtime: 6,
    reset_playerinfosent: true,
    boost: true,
    boosttime: 600,
    boostfactor: 3,
    extracase: true,
    extracasecount: 3,
    extracasetime: 60,
    SocketStatsEnabled: false,
    SocketStatsUrl: socketAddress(publicHost, telemetryPort),
    SocketStatsFreq: 10,
    ScoreboardReklamBekle: 1.5,
    tps_button_disabled: false,
    url_stats_api: '',
    analytics_http_enabled: false,
    analog_bunny_mult: 1.5,
    maxplayer: 16,
    controlid: 4,
    forcecontrol: false,
    JumpForceKolaylastirPuan: 5000,
    JumpForceKolaylastir: 1.0,
    servers: [],
  };
}

function updateDocument(settings) {
  const stores = isObject(settings.stores) ? settings.stores : {};
  const pkg = typeof stores.googlePlayStoreId === 'string' ? stores.googlePlayStoreId : 'com.zelto.bhop';
  const appleId = typeof stores.itunesStoreId === 'string' ? stores.itunesStoreId : '';
  return {
    android_version: '0.1.0',
    android_url: `market://details?id=${pkg}`,
    android_message: 'A new version of Zelto is available. Update now for new maps and fixes!',
    ios_version: '0.1.0',
    ios_url: appleId ? `https://apps.apple.com/app/id${appleId}` : '',
    ios_message: 'A new version of Zelto is available.',
    [`${AD_NET3}_ratio`]: '0.1',
  };
}

function offersDocument(settings) {
  const stores = isObject(settings.stores) ? settings.stores : {};
  const companion = typeof stores.companionGooglePlayStoreId === 'string' ? stores.companionGooglePlayStoreId : 'com.zelto.companion';
  return {
    offers: [
      {
        region: 'global',
        appname: 'Zelto Surf',
        android_package: companion,
        fullurl: `market://details?id=${companion}`,
        zelto_knife: '40',
      },
      {
        region: 'Turkish',
        appname: 'Zelto Surf TR',
        android_package: companion,
        fullurl: `market://details?id=${companion}`,
        zelto_knife: '40',
      },
    ],
  };
}

// "adsupdate": the primary network's identifiers from the first set, then the other networks'.
function adsUpdatePayload(config) {
  const first = Array.isArray(config.ids) && isObject(config.ids[0]) ? config.ids[0] : {};
  const pick = (k) => (typeof first[k] === 'string' ? first[k] : '');
  return {
    andinters: pick('andinters'),
    andreward: pick('andreward'),
    iosinters: pick('iosinters'),
    iosreward: pick('iosreward'),
    fb_and_inters: 'and-inters-second',
    fb_and_reward: 'and-reward-second',
    fb_ios_inters: 'ios-inters-second',
    fb_ios_reward: 'ios-reward-second',
    [`${AD_NET3}_and_gameid`]: pick(`${AD_NET3}_and_gameid`),
    [`${AD_NET3}_ios_gameid`]: pick(`${AD_NET3}_ios_gameid`),
  };
}

function kind(v) {
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'array';
  return typeof v;
}

// A missing override file is normal; an unreadable or malformed one is logged and ignored.
// Keys of the built-in document keep their JSON type: an override of another type is logged
// and left out, so a typo cannot turn a number the client applies into a text.
function readOverride(dir, name, base, log) {
  if (!dir) return {};
  const file = path.join(dir, name);
  let raw;
  try {
    raw = fs.readFileSync(file, 'utf8');
  } catch (e) {
    if (e.code !== 'ENOENT') log.error(`cannot read ${file}: ${e.message}; built-in document kept`);
    return {};
  }
  let doc;
  try {
    doc = JSON.parse(raw);
    if (!isObject(doc)) throw new Error('not a JSON object');
  } catch (e) {
    log.error(`${file} is not a valid document (${e.message}); built-in document kept`);
    return {};
  }
  const out = Object.create(null);
  for (const [key, value] of Object.entries(doc)) {
    if (Object.hasOwn(base, key) && kind(base[key]) !== kind(value)) {
      log.error(`${file}: "${key}" must be ${kind(base[key])}, not ${kind(value)}; built-in value kept`);
      continue;
    }
    out[key] = value;
  }
  log.info(`document override ${file}: ${Object.keys(out).length} keys`);
  return out;
}

function withOverride(base, dir, name, log) {
  return { ...base, ...readOverride(dir, name, base, log) };
}

function buildDocuments({ settings, publicHost, telemetryPort, docsDir, log }) {
  const config = withOverride(configDocument({ publicHost, telemetryPort }), docsDir, 'zelto-config.json', log);
  const update = withOverride(updateDocument(settings), docsDir, 'zelto-update.json', log);
  const offers = withOverride(offersDocument(settings), docsDir, 'zelto-offers.json', log);
  return { config, update, offers, adsUpdate: adsUpdatePayload(config) };
}

module.exports = { buildDocuments, configDocument, socketAddress, AD_NET3 };
