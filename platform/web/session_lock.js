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
// SessionLock.take(name) resolves to the tab's lock, whose keep() is false
// once another tab has it and whose renews says whether it must be kept so
// every RenewMs, or rejects with a SessionHeld that says who has it;
// SessionLock.whenFree(name) resolves once no other tab has it.
/* exported SessionLock */
const SessionLock = (() => {
  const LeaseMs = 8000;
  const HiddenLeaseMs = 120000;
  const RenewMs = 2000;
  const HiddenRenewMs = 60000; // as long as a hidden tab's timers may sleep
  const SettleMs = 200; // for a tab that took the lease at the same moment
  const OverdueMs = 5000; // a renewal this late: the tab may be gone
  const InOtherTab = 'This session is open in another tab of this browser: close that tab, or open another session.' +
    ' It opens here by itself once that tab has let go of it.';

  class SessionHeld extends Error {}

  const lockName = name => `diagram-session:${name}`;
  const leaseKey = name => `diagram-lease:${name}`;
  const seconds = milliseconds => Math.max(1, Math.round(milliseconds / 1000));

  // The lock is the tab's for as long as it is open.
  function webLock(name) {
    return new Promise(resolve => {
      navigator.locks.request(lockName(name), {ifAvailable: true}, lock => {
        resolve(lock !== null);
        return lock === null ? null : new Promise(() => {});
      });
    }).then(held => (held ? {keep: () => true, renews: false} : null));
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
  }

  // A holder that has missed its renewal is said to be one that may be gone.
  function heldBy(lease) {
    const quiet = Date.now() - lease.renewed;
    if (!(quiet - lease.every > OverdueMs)) return new SessionHeld(InOtherTab);
    return new SessionHeld(
      `This session was open in another tab of this browser, which has not answered for ${seconds(quiet)} s:` +
        ` it may have closed without letting go of it. It opens here by itself within` +
        ` ${seconds(lease.until - Date.now())} s, once that tab's hold on it has run out; or open another session.`,
    );
  }

  async function leased(name) {
    const lease = new Lease(name);
    const other = lease.current();
    if (other !== null) throw heldBy(other);
    // Given up as the tab leaves, also while it waits to be sure of it.
    window.addEventListener('pagehide', () => {
      lease.away = true;
      lease.giveUp();
    });
    window.addEventListener('pageshow', event => {
      if (event.persisted) lease.away = false;
    });
    lease.take();
    await new Promise(resolve => setTimeout(resolve, SettleMs));
    const after = lease.current();
    if (after === null || after.owner !== lease.owner) throw after === null ? new SessionHeld(InOtherTab) : heldBy(after);
    return lease;
  }

  async function take(name) {
    if (!navigator.locks) return leased(name);
    const lock = await webLock(name);
    if (lock === null) throw new SessionHeld(InOtherTab);
    return lock;
  }

  function whenFree(name) {
    if (navigator.locks) return navigator.locks.request(lockName(name), () => {});
    const lease = new Lease(name);
    return new Promise(resolve => {
      const watch = setInterval(() => {
        if (lease.current() !== null) return;
        clearInterval(watch);
        resolve();
      }, RenewMs / 2);
    });
  }

  return {take, whenFree, leaseKey, SessionHeld, RenewMs};
})();
