"""Shooting, killing and spawning again on the real server, seen from the
two play clients (play_client.py) and the server's event log.

Score event (type 42): a 4-bit kind and the scorer's 8-bit id; a kill
(kind 3) and a team kill (6) add the victim's 8-bit id, the weapon's
32-bit template id and a signed 9-bit hit material. Every client books
each score event on the scorer as the game's scoring rules say, so the
score a client shows is the sum of the points of the events it was told.

Event log (ev_*.xml): <qz:event name=... timestamp=...> elements holding
<qz:param name=...>value</qz:param>; the player is the "player_id"
parameter, a kill a "scoreEvent" whose "score_type" is "Kill" and whose
"victim_id" names the dead player.
"""
import os

from gamehost_run import event_log
from join_client import check
from play_client import FIRE, SCORE_KILL, SCORE_SPAWNED, pump_all, spawn_request

WAIT = 60.0
# Score kinds by the word a mod's score settings give their points under;
# both kinds of death take the death points.
SCORE_KINDS = {'capture': (0,), 'attack': (1,), 'defence': (2,), 'kill': (3,), 'death': (4, 5), 'tk': (6,)}


def score_points(mod):
    """{kind: points} from the mod's QzTarvish/Game/ScoreManagerSettings.con,
    as a client of that mod books them."""
    points = {}
    path = os.path.join(mod, 'content', 'QzTarvish', 'Game', 'ScoreManagerSettings.con')
    for line in open(path, encoding='latin-1'):
        words = line.split()
        if len(words) == 2 and words[0].lower().startswith('scoremanager.'):
            for kind in SCORE_KINDS.get(words[0].split('.', 1)[1].lower(), ()):
                points[kind] = int(words[1])
    return points


def client_score(c, player, points):
    """The player's score as the client books the score events it was told."""
    return sum(points.get(v[0], 0) for e, v in c.history if e == 'ScoreMsg' and v[1] == player)


def kills(c, killer, victim):
    return [v for v in c.scores(SCORE_KILL) if v[1] == killer and v[2] == victim]


def logged_kills(server, killer, victim):
    return [(t, p) for t, p in event_log(server, 'scoreEvent')
            if p.get('score_type') == 'Kill' and p.get('player_id') == str(killer)
            and p.get('victim_id') == str(victim)]


def fire_until_killed(server, a, b, a_id, b_id, points, weapon):
    """The first client holds fire at the other's soldier, which stands in
    front of its own, until that soldier dies: both clients are told of the
    kill, the shooter's client sees the dead soldier's ghost go, the
    killer's score rises on both, and the event log records the
    kill with both players and the weapon the killer holds. Returns the
    kill's time in the event log."""
    clients = [a, b]
    before = [client_score(c, a_id, points) for c in clients]
    victim = a.vehicles[b_id]
    check(victim not in a.removed, 'the shooter sees the other soldier alive before the first shot')
    a.set_input(buttons=FIRE)
    check(pump_all(clients, lambda: all(kills(c, a_id, b_id) for c in clients), WAIT),
          'the first player fires until the other dies, and both clients are told of the kill')
    a.set_input(buttons=0)
    check(pump_all(clients, lambda: victim in a.removed, WAIT),
          'the shooter\'s client sees the dead soldier\'s ghost go')
    for c, was in zip(clients, before):
        check(client_score(c, a_id, points) > was,
              '%s sees the killer\'s score rise: %d, then %d' % (c.name, was, client_score(c, a_id, points)))
    told = [kills(c, a_id, b_id)[0] for c in clients]
    check(told[0] == told[1], 'both clients are told the same kill: %s' % told)
    check(pump_all(clients, lambda: logged_kills(server, a_id, b_id), WAIT),
          'the event log records the kill with the killer and the dead player')
    stamp, params = logged_kills(server, a_id, b_id)[0]
    check(params.get('weapon') == weapon, 'the kill is made with %s: %s' % (weapon, params.get('weapon')))
    return stamp


def respawn(server, b, others, b_id, team, kit, killed_at, spawn_time):
    """The dead player asks to spawn again and does, not before the spawn
    time has passed since its death; every client is told."""
    clients = [b] + others
    told = {c.name: len([v for v in c.scores(SCORE_SPAWNED) if v[1] == b_id]) for c in clients}
    b.send([spawn_request(team, kit)])

    def spawned():
        return all(len([v for v in c.scores(SCORE_SPAWNED) if v[1] == b_id]) > told[c.name] for c in clients)

    check(pump_all(clients, spawned, WAIT), 'the dead player spawns again, and every client is told')
    check(pump_all(clients, lambda: [t for t, p in event_log(server, 'spawnEvent')
                                     if p.get('player_id') == str(b_id) and t > killed_at], WAIT),
          'the event log records the new spawn')
    again = min(t for t, p in event_log(server, 'spawnEvent') if p.get('player_id') == str(b_id) and t > killed_at)
    # The log stamps wall-clock times; a server catching up on late ticks
    # may run a little of the wait faster than the clock.
    check(again - killed_at >= spawn_time - 0.5,
          'the new spawn comes after the spawn time: %.2f s after the death' % (again - killed_at))
