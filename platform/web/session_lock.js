'use strict';
// One tab at a time has a session: by the browser's Web Locks, which it
// lets go of as the tab closes or crashes; where the browser has none (an
// address that is not secure), by a lease in localStorage that the tab
// renews while it is open and gives up as it closes. A tab in view renews
// it often, so that the lease of one that crashed soon runs out; a hidden
// one, whose timers may sleep for a minute, holds it longer. A lease that
// ran out is free; one that ends further ahead than a lease lasts was not
// written by this page, and counts for nothing.
//
// A tab may take a session over from the tab that has it: it steals the
// Web Lock, or writes its own lease over the other's, and in either case
// writes its mark under the session's name, which the other tab reads
// before each write. Then it waits as long as a write takes to reach the
// other tab, so that nothing that tab wrote before it learnt of the mark
// is missing from what this one reads.
//
// SessionLock.take(name, over) resolves to the tab's lock, whose keep() is
// false once another tab has it, whose renews says whether it must be kept
// so every RenewMs, and whose watch(callback) is told when another tab may
// have taken it; or, unless it takes the session over, rejects with a
// SessionHeld that says who has it. SessionLock.whenFree(name) resolves once
// no other tab has it.
/* exported SessionLock */
const SessionLock = (() => {
  const LeaseMs = 8000;
  const HiddenLeaseMs = 120000;
  const RenewMs = 2000;
  const HiddenRenewMs = 60000; // as long as a hidden tab's timers may sleep
  const SettleMs = 200; // for a tab that took the lease at the same moment
  const OverdueMs = 5000; // a renewal this late: the tab may be gone
  const InOtherTab = 'This session is open in another tab of this browser: this tab shows it as that tab had kept' +
    ' it when you last came here, and keeps nothing. "Take it over here" moves the session to this tab; it also' +
    ' opens here by itself once that tab has let go of it.';

  class SessionHeld extends Error {}

  const lockName = name => `diagram-session:${name}`;
  const leaseKey = name => `diagram-lease:${name}`;
  const markKey = name => `diagram-taken:${name}`; // the last tab to take it over
  const seconds = milliseconds => Math.max(1, Math.round(milliseconds / 1000));

  // Told of another tab's lease or mark at once, where the browser tells.
  function watchKey(key, callback) {
    window.addEventListener('storage', event => {
      if (event.key === key) callback();
    });
  }

  // The lock is the tab's for as long as it is open, or until another tab
  // takes it over: the browser then fails the request, and the other tab's
  // mark, read before each write, tells at once.
  class WebLock {
    constructor(name) {
      this.name = name;
      this.renews = false;
      this.lost = false;
      this.onLost = () => {};
      this.mark = null;
    }

    async request(over) {
      const options = over ? {steal: true} : {ifAvailable: true};
      const held = await new Promise(resolve => {
        navigator.locks.request(lockName(this.name), options, lock => {
          resolve(lock !== null);
          return lock === null ? null : new Promise(() => {});
        }).catch(() => {
          this.lost = true;
          this.onLost();
        });
      });
      if (held) this.mark = over ? markOver(this.name) : localStorage.getItem(markKey(this.name));
      return held;
    }

    keep() {
      return !this.lost && localStorage.getItem(markKey(this.name)) === this.mark;
    }

    watch(callback) {
      this.onLost = callback;
      watchKey(markKey(this.name), callback);
    }
  }

  function markOver(name) {
    const mark = `${Date.now()}-${Math.random()}`;
    localStorage.setItem(markKey(name), mark);
    return mark;
  }

  class Lease {
    constructor(name) {
      this.key = leaseKey(name);
      this.owner = `${Date.now()}-${Math.random()}`;
      this.renews = true;
      this.away = false;
    }

    // The lease in force, {owner, until, renewed, every}, or null.
    current() {
      try {
        const lease = JSON.parse(localStorage.getItem(this.key));
        const left = lease && Number.isFinite(lease.until) ? lease.until - Date.now() : 0;
        return left > 0 && left <= HiddenLeaseMs && typeof lease.owner === 'string' ? lease : null;
      } catch (error) {
        return null;
      }
    }

    holder() {
      const lease = this.current();
      return lease && lease.owner;
    }

    take() {
      const hidden = document.visibilityState === 'hidden';
      const now = Date.now();
      const until = now + (hidden ? HiddenLeaseMs : LeaseMs);
      const every = hidden ? HiddenRenewMs : RenewMs;
      localStorage.setItem(this.key, JSON.stringify({owner: this.owner, until, renewed: now, every}));
    }

    // False once another tab holds it. A tab leaving has given it up, and
    // takes it again only if it comes back (from the back/forward cache).
    keep() {
      if (this.away) return true;
      const holder = this.holder();
      if (holder !== null && holder !== this.owner) return false;
      this.take();
      return true;
    }

    giveUp() {
      if (this.holder() === this.owner) localStorage.removeItem(this.key);
    }

    watch(callback) {
      watchKey(this.key, callback);
    }
  }

  // A holder that has missed its renewal is said to be one that may be gone.
  function heldBy(lease) {
    const quiet = Date.now() - lease.renewed;
    if (!(quiet - lease.every > OverdueMs)) return new SessionHeld(InOtherTab);
    return new SessionHeld(
      `This session was open in another tab of this browser, which has not answered for ${seconds(quiet)} s:` +
        ` it may have closed without letting go of it. This tab shows the session and keeps nothing; it opens here` +
        ` by itself within ${seconds(lease.until - Date.now())} s, once that tab's hold on it has run out, or at` +
        ' once with "Take it over here".',
    );
  }

  const settled = () => new Promise(resolve => setTimeout(resolve, SettleMs));

  // A tab that takes the session over writes its lease over the other's,
  // and again should the other renew its own at that very moment.
  async function leased(name, over) {
    const lease = new Lease(name);
    const other = lease.current();
    if (other !== null && !over) throw heldBy(other);
    // Given up as the tab leaves, also while it waits to be sure of it.
    window.addEventListener('pagehide', () => {
      lease.away = true;
      lease.giveUp();
    });
    window.addEventListener('pageshow', event => {
      if (event.persisted) lease.away = false;
    });
    for (let tries = over ? 3 : 1; ; --tries) {
      lease.take();
      await settled();
      const after = lease.current();
      if (after !== null && after.owner === lease.owner) return lease;
      if (tries === 1) throw after === null ? new SessionHeld(InOtherTab) : heldBy(after);
    }
  }

  async function take(name, over = false) {
    if (!navigator.locks) return leased(name, over);
    const lock = new WebLock(name);
    if (!(await lock.request(over))) throw new SessionHeld(InOtherTab);
    if (over) await settled();
    return lock;
  }

  // Asked again and again: a lock waited for stays with a tab that was
  // left into the back/forward cache, which a new request takes from it.
  function whenFree(name) {
    const lease = new Lease(name);
    const free = () => navigator.locks
      ? navigator.locks.request(lockName(name), {ifAvailable: true}, lock => lock !== null)
      : Promise.resolve(lease.current() === null);
    return new Promise(resolve => {
      const watch = setInterval(() => free().then(isFree => {
        if (!isFree) return;
        clearInterval(watch);
        resolve();
      }), RenewMs / 2);
    });
  }

  return {take, whenFree, leaseKey, SessionHeld, RenewMs};
})();
