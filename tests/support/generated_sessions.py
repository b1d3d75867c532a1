"""Sessions made for the page's tests and benchmarks, too large to keep in
the tree."""

import math
import os
import re

SESSION_HEADER = "# diagram session: the editor's input, pass by pass (see diagram-replay(1))\n"


def script_limit(name):
    """A script's limit as platform/session/input_script.h sets it: MaxScriptBytes,
    MaxScriptSteps, MaxScriptBoundaries."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'session',
                          'input_script.h')
    with open(header) as file:
        found = re.search(rf'inline constexpr std::size_t {name} = ([0-9\' *]+);', file.read())
    return math.prod(int(factor.replace("'", '')) for factor in found.group(1).split('*'))


def longest_session(path):
    """Writes a session at every limit of a script: MaxScriptBytes (64 MiB),
    MaxScriptSteps and MaxScriptBoundaries (4,000,000), most of it the
    pointer moving, as a day at the page would leave it."""
    most_bytes, most_steps = script_limit('MaxScriptBytes'), script_limit('MaxScriptSteps')
    drawing = ['key alt+r', 'move 60 50', 'down left', 'move 200 160', 'up left', 'key alt+e', 'move 300 200',
               'down left', 'move 560 420', 'up left', 'key alt+l', 'move 40 400', 'down left; move 600 60',
               'up left', 'key alt+s']
    moves = most_steps - sum(len(line.split(';')) for line in drawing)
    text = SESSION_HEADER + ''.join(line + '\n' for line in drawing)
    text += ''.join(f'move {100 + i % 400} {100 + i * 7 % 300}\n' for i in range(moves))
    comment = '# the pointer rested here\n'
    room = most_bytes - len(text)
    text += comment * (room // len(comment) - 1)
    text += '#' * (most_bytes - len(text) - 1) + '\n'
    assert len(text) == most_bytes
    with open(path, 'w') as file:
        file.write(text)


def large_drawing(count):
    """The text of a session that draws count rectangles, of many sizes all
    over the screen."""
    return SESSION_HEADER + ''.join(
        f'key alt+r\nmove {i % 600} {i * 7 % 440}\ndown left\n'
        f'move {i % 600 + 5 + i % 31} {i * 7 % 440 + 5 + i % 23}\nup left\n' for i in range(count))


def slow_opening(moves):
    """The text of a session whose opening takes long: forty long lines
    selected together, then dragged for moves passes, each of which moves
    them all."""
    lines = [f'key alt+l\nmove 10 {10 + 11 * i}\ndown left\nmove 600 {20 + 11 * i}\nup left\n' for i in range(40)]
    clicks = [f'move 10 {10 + 11 * i}\ndown left\nup left\n' for i in range(40)]
    drag = ''.join('move 305 27\n' if i % 2 == 0 else 'move 305 28\n' for i in range(moves))
    return SESSION_HEADER + ''.join(lines) + 'key alt+s\n' + ''.join(clicks) + 'move 305 26\ndown left\n' + drag
