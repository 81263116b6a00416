'use strict';
// The server directory: this room server plus configured peers, and room placement.

const { socketAddress } = require('./documents');

class Directory {
  constructor({ serverName, publicHost, roomPort, peers, rooms }) {
    this.rooms = rooms;
    this.local = { name: serverName, ipport: `${publicHost}:${roomPort}` };
    this.peers = peers.map((p) => ({ name: p.name, ipport: p.ipport }));
  }

  entries() {
    return [this.local, ...this.peers];
  }

  find(name) {
    return this.entries().find((e) => e.name === name) || null;
  }

  // Counts of peers are not known here: they are listed with 0.
  servers() {
    return this.entries().map((e) => {
      const [host, port] = splitIpport(e.ipport);
      return { name: e.name, url: socketAddress(host, port), online: e === this.local ? this.rooms.total : 0 };
    });
  }

  // Candidates for a room, preferred first: this server while the room has space, then the peers.
  // An empty list tells the client that every server is full.
  place(room, capacity) {
    const out = [];
    const here = this.rooms.count(room);
    if (capacity <= 0 || here < capacity) {
      out.push({ map: room, ipport: this.local.ipport, server: this.local.name, user: here });
    }
    for (const p of this.peers) out.push({ map: room, ipport: p.ipport, server: p.name, user: 0 });
    return out;
  }
}

function splitIpport(ipport) {
  const i = ipport.lastIndexOf(':');
  return [ipport.slice(0, i), ipport.slice(i + 1)];
}

module.exports = { Directory };
