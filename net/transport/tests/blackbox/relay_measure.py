#!/usr/bin/env python3
"""Measures, from outside, how real joins fare at a real round trip on the
real server program (demo mod): each joiner speaks through a relay that
holds every datagram half the round trip each way, from an address of its
own, and asks 3 times, 2 s apart (stall_measure.py's real join).

  relay_measure.py <gamehost> never <addresses> <rate> <round trip ms> [joiners]
      connect requests never acknowledged, from <addresses> in turn at
      <rate> a second, beside <joiners> (10) joins one after the other;
  relay_measure.py <gamehost> rotating <round trip ms> [joiners]
      acknowledged-only connections from 500 addresses in turn, 20 a second;
  relay_measure.py <gamehost> counted <addresses> <rate> <round trip ms> [joiners]
      the same flood, each request from the next port of its address
      (reflection_measure.py's sender, 2 processes), every socket read on
      until 30 s after it: also the bytes each address got for those it
      sent;
  relay_measure.py <gamehost> one-host <round trip ms> [joiners]
      16 clients of one host that answer the challenge and stall;
  relay_measure.py <gamehost> many-hosts <round trip ms> [joiners]
      the same 16, one from each of 16 hosts;
  relay_measure.py <gamehost> burst <places> <slow> <round trip ms> <direct>
      <slow> joiners at the round trip and <direct> ones on loopback, all
      at once, into an empty server of <places> places;
  relay_measure.py <gamehost> together [addresses]
      32 joiners at once on loopback into an empty 32-place server, from
      one address or from 32.

With --bots the demo level keeps its 8 bots (ids 248-255). Prints each
join and the count that joined, and every id a bot holds that an accept
carried (to the joiners and to the flood where it reads).
"""
import collections
import multiprocessing
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_TESTS = os.path.join(HERE, '..', '..', '..', '..', 'game', 'QZMainNewRend', 'tests', 'blackbox')
sys.path.insert(0, HERE)
sys.path.insert(0, GAME_TESTS)
from delay_relay import DelayRelay, joins_at_once  # noqa: E402
from stall_floods import NeverAcknowledged, RotatingFlood, Stallers, loopback_addresses  # noqa: E402
import stall_measure  # noqa: E402
from reflection_measure import raise_fd_limit, sender  # noqa: E402
from stall_measure import ChallengeStep, on_demo_server, real_join  # noqa: E402

BOT_IDS = range(248, 256)


def relayed_join(relay, server, n, round_trip, source):
    if round_trip <= 0:
        return real_join(server.port, 'Real%d' % n, source)
    port = relay.endpoint(source, round_trip)
    try:
        return real_join(port, 'Real%d' % n)
    finally:
        relay.close_endpoint(port)


class CountedFlood:
    """Never-acknowledged requests from `addresses` in turn at `rate` a
    second for `seconds`, each from the next port of its address, in 2
    processes that read every socket until 30 s after; stop() waits for
    them and prints what the addresses got for what they sent."""

    def __init__(self, port, addresses, rate, seconds, processes=2):
        limit = raise_fd_limit()
        parts = [addresses[i::processes] for i in range(processes)]
        ports_each = max(1, min((limit - 400) // max(len(p) for p in parts), int(-(-rate * seconds // len(addresses)))))
        self.pipes, self.procs = [], []
        for part in parts:
            a, b = multiprocessing.Pipe(False)
            self.pipes.append(a)
            self.procs.append(multiprocessing.Process(target=sender, args=(('127.0.0.1', port), part, rate / processes,
                                                                           seconds, ports_each, b), daemon=True))
        self.ids = collections.Counter()

    def start(self):
        for p in self.procs:
            p.start()
        return self

    def stop(self):
        results = [a.recv() for a in self.pipes if a.poll(300)]
        for p in self.procs:
            p.join(10)
        if len(results) < len(self.pipes):
            print('flood bytes: a sender did not answer')
            return
        counts = {}
        for r in results:
            counts.update(r[1])
            self.ids.update(r[5])
        requests = sum(r[0] for r in results)
        print('the flood sent %d requests, %.0f a second' % (requests, requests / max(r[3] for r in results)))
        sent = sum(v[0] for v in counts.values())
        got = sum(v[1] for v in counts.values())
        worst = max(counts.items(), key=lambda kv: kv[1][1] / max(kv[1][0], 1))
        over = sum(1 for v in counts.values() if v[1] > v[0])
        print('flood bytes: sent %d, got back %d (x%.3f); most to one address x%.3f (%s: %d for %d); '
              '%d of %d addresses got more than they sent' %
              (sent, got, got / max(sent, 1), worst[1][1] / max(worst[1][0], 1), worst[0], worst[1][1], worst[1][0],
               over, len(counts)), flush=True)


def bot_ids_lent(*counters):
    lent = collections.Counter()
    for c in counters:
        for i in BOT_IDS:
            lent[i] += c.get(i, 0)
    lent = +lent
    return ', '.join('%d x%d' % kv for kv in sorted(lent.items())) or 'none'


def beside(server, flood, round_trip, joiners, gap=4.0):
    relay = DelayRelay(('127.0.0.1', server.port)).start()
    flood.start()
    began_flood = time.monotonic()
    time.sleep(3.0)  # the flood in its stride
    joined = 0
    try:
        for n in range(joiners):
            began = time.monotonic()
            ok, what, _ = relayed_join(relay, server, n, round_trip, '127.0.3.%d' % (n + 1))
            joined += 1 if ok else 0
            print('join %2d at %d ms: %s' % (n, round_trip * 1000, what), flush=True)
            rest = gap - (time.monotonic() - began)
            if rest > 0:
                time.sleep(rest)
    finally:
        flood.stop()
        relay.stop()
    sent = getattr(flood, 'sent', None)
    if sent is not None:
        print('the flood sent %d requests, %.0f a second' % (sent, sent / (time.monotonic() - began_flood)))
    print('bot ids accepted: joiners %s; flood %s' % (
        bot_ids_lent(relay.accepted_ids, stall_measure.ACCEPTED_IDS),
        bot_ids_lent(flood.ids) if hasattr(flood, 'ids') else 'not read'))
    print('joined: %d of %d at %d ms' % (joined, joiners, round_trip * 1000), flush=True)
    return joined


def at_once(server, joiners):
    """joiners: (round trip, source) each; all start together."""
    relay = DelayRelay(('127.0.0.1', server.port)).start()
    results = joins_at_once(joiners, lambda i, round_trip, source: relayed_join(relay, server, i, round_trip, source))
    relay.stop()
    for (round_trip, _), (ok, what, _) in zip(joiners, results):
        if not ok:
            print('at %d ms: %s' % (round_trip * 1000, what))
    by_trip = {}
    for (round_trip, _), (ok, _, _) in zip(joiners, results):
        by_trip.setdefault(round_trip, [0, 0])
        by_trip[round_trip][0] += 1 if ok else 0
        by_trip[round_trip][1] += 1
    for round_trip, (ok, all_) in sorted(by_trip.items()):
        took = sorted(r[2] for (t, _), r in zip(joiners, results) if t == round_trip and r[0])
        print('joined at %d ms: %d of %d; accepted after %s s (median, last)' % (
            round_trip * 1000, ok, all_, '%.2f, %.2f' % (took[len(took) // 2], took[-1]) if took else '-'), flush=True)
    print('bot ids accepted: %s' % bot_ids_lent(relay.accepted_ids, stall_measure.ACCEPTED_IDS), flush=True)
    return sum(1 for ok, _, _ in results if ok)


def main():
    bots = '--bots' in sys.argv
    argv = [a for a in sys.argv if a != '--bots']
    exe, scenario, args = argv[1], argv[2], argv[3:]
    places = 32
    if scenario == 'burst':
        places = int(args[0])

    def run(server):
        port = server.port
        if scenario == 'never':
            addresses, rate, trip = int(args[0]), float(args[1]), float(args[2]) / 1000
            joiners = int(args[3]) if len(args) > 3 else 10
            flood = NeverAcknowledged(port, loopback_addresses(addresses, (4, 1)), rate, 300.0, backlog=True)
            beside(server, flood, trip, joiners)
        elif scenario == 'counted':
            addresses, rate, trip = int(args[0]), float(args[1]), float(args[2]) / 1000
            joiners = int(args[3]) if len(args) > 3 else 10
            # The joins take about 4 s each (more when one waits), after 3 s.
            seconds = 3.0 + joiners * 4.0 + 20.0
            flood = CountedFlood(port, loopback_addresses(addresses, (4, 1)), rate, seconds)
            beside(server, flood, trip, joiners)
        elif scenario == 'rotating':
            trip = float(args[0]) / 1000
            joiners = int(args[1]) if len(args) > 1 else 10
            beside(server, RotatingFlood(port, loopback_addresses(500, (4, 1)), 20.0), trip, joiners)
        elif scenario == 'one-host':
            trip = float(args[0]) / 1000
            joiners = int(args[1]) if len(args) > 1 else 10
            beside(server, Stallers(port, ['127.0.0.30'], 16, ChallengeStep, 300.0), trip, joiners)
        elif scenario == 'many-hosts':
            trip = float(args[0]) / 1000
            joiners = int(args[1]) if len(args) > 1 else 10
            beside(server, Stallers(port, ['127.0.0.%d' % n for n in range(40, 56)], 1, ChallengeStep, 300.0), trip,
                   joiners)
        elif scenario == 'burst':
            slow, trip, direct = int(args[1]), float(args[2]) / 1000, int(args[3])
            joiners = [(trip, '127.0.3.%d' % (i + 1)) for i in range(slow)]
            joiners += [(0.0, '127.0.5.%d' % (i + 1)) for i in range(direct)]
            at_once(server, joiners)
        elif scenario == 'together':
            addresses = int(args[0]) if args else 1
            at_once(server, [(0.0, '127.0.5.%d' % (i % addresses + 1)) for i in range(32)])
        else:
            print('unknown scenario', scenario)
            return 2
        return 0

    return on_demo_server(exe, run, {'serverMaxPlayers': places}, ai_level=bots)


if __name__ == '__main__':
    sys.exit(main())
