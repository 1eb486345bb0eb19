#!/usr/bin/env python3
"""Random bad inputs through quorvel-batch: no crash, no hang, and every
output file that exists ends with its end-of-file byte 26.

Each case is an action file of random (but typeable) texts in the number
boxes, a random target kind, coordinate option, step and check boxes, and
sometimes a random location file, played in a fresh folder with a time limit.

    tools/fuzz_batch.py BATCH-PROGRAM [--cases N] [--seed S] [--jobs J]

Exit 0 when every case ends in 0, 2, 3 or 4 within the limit with a sound
output file; 1 otherwise, printing the failing cases' action files.
"""
import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

# Box: (typing limit, digits only)
BOXES = {
    "EDIT32": (5, False), "EDIT33": (2, True), "EDIT21": (2, True), "EDIT34": (8, False),
    "EDIT30": (3, False), "EDIT31": (2, True), "EDIT27": (7, False), "EDIT23": (4, False),
    "EDIT24": (5, False), "EDIT25": (12, False), "EDIT26": (12, False), "EDIT28": (64, False),
}
for row in range(4):
    first = 1 + 5 * row
    BOXES.update({f"EDIT{first}": (2, True), f"EDIT{first + 1}": (5, False),
                  f"EDIT{first + 2}": (3, False), f"EDIT{first + 3}": (5, False),
                  f"EDIT{first + 4}": (8, False)})

WORDS = ["0", "-0", "1", "-1", "9e9", "1e30", "-9e9", "1e38", "3e38", "1e-45", "99", "-99",
         "59.99", "60", "-60", "0.5", ".", "-", "+", "e", "&H7FFF", "&O777", "1D300", "1e-30",
         "12345678", "-1234567", "nan", "inf", "1,5", " ", "", "2008", "31", "40", "24",
         "23", "-90", "90", "180", "-180", "360", "1.5e9", "7e37", "-3e38", "0.000001"]
DIGIT_WORDS = ["0", "1", "9", "12", "23", "24", "31", "40", "59", "60", "99", "00", ""]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
STEPS = ["60", "30", "20", "15", "10", "5", "2", "1"]


def typed(rng, box):
    limit, digits = BOXES[box]
    if digits:
        text = rng.choice(DIGIT_WORDS + ["".join(rng.choice("0123456789") for _ in range(rng.randint(1, limit)))])
    elif rng.random() < 0.7:
        text = rng.choice(WORDS)
    else:
        text = "".join(rng.choice("0123456789+-.eEdD&HO ,") for _ in range(rng.randint(1, limit)))
    return text[:limit]


def location_file(rng):
    fields = [rng.choice(WORDS + ["139.7675", "35.6811", "+9", "00", "x"]) for _ in range(8)]
    lines = ["0,0", "0,0", "0,0", f"Site,{fields[0]},{fields[1]}", "-,-", f"{fields[2]},{fields[3]}",
             "-,0,-", "-,-", "a comment", "-", "-", "-", "-", "0", fields[4]]
    lines = lines[:rng.randint(10, 15)]
    if rng.random() < 0.2:
        i = rng.randrange(len(lines))
        lines[i] = "".join(chr(rng.randint(1, 127)) for _ in range(rng.randint(0, 40)))
    return ("\r\n".join(lines) + rng.choice(["\r\n", "", "\r\n\x1a"])).encode("latin-1")


# Sound rows (the Moon example), of which a case changes only a few boxes.
SOUND = {"EDIT1": "10", "EDIT2": "0", "EDIT3": "+10", "EDIT4": "0", "EDIT5": "380000",
         "EDIT6": "10", "EDIT7": "50", "EDIT8": "+5", "EDIT9": "0", "EDIT10": "381000",
         "EDIT11": "11", "EDIT12": "40", "EDIT13": "0", "EDIT14": "0", "EDIT15": "382000",
         "EDIT16": "12", "EDIT17": "30", "EDIT18": "-5", "EDIT19": "0", "EDIT20": "383000"}


def make_case(rng):
    actions = []
    actions.append(f"click {rng.choice(['RADIO1', 'RADIO2', 'RADIO3', 'RADIO7'])}")
    actions.append(f"click {rng.choice(['RADIO4', 'RADIO5', 'RADIO6'])}")
    actions.append(f"click {rng.choice(['RADIO8', 'RADIO9', 'RADIO10'])}")
    for check in ("CHECK1", "CHECK2"):
        if rng.random() < 0.5:
            actions.append(f"click {check}")
    actions.append(f"COMBO1 = {rng.choice(MONTHS)}")
    actions.append(f"COMBO2 = {rng.choice(STEPS)}")
    location = None
    if rng.random() < 0.3:
        location = location_file(rng)
        actions.append("click BUTTON5 site.ini")
    sound = rng.random() < 0.6
    if sound:
        actions.extend(f"{box} = {text}" for box, text in SOUND.items())
    count = rng.randint(1, 4) if sound else rng.randint(3, len(BOXES))
    for box in rng.sample(sorted(BOXES), count):
        actions.append(f'{box} = "{typed(rng, box)}"')
    for _ in range(rng.randint(0, 2)):
        actions.append(f"click {rng.choice(['BUTTON1', 'BUTTON2'])}")
    if rng.random() < 0.5:  # the kind chosen after the typing: no refused typing into its rows
        actions.append(actions.pop(0))
    actions.append("EDIT29 = out.txt")
    actions.append("click BUTTON3")
    return "\n".join(actions) + "\n", location


def run_case(program, index, seed, limit):
    rng = random.Random(seed * 1_000_003 + index)
    text, location = make_case(rng)
    with tempfile.TemporaryDirectory(prefix="quorvel-fuzz-") as folder:
        with open(os.path.join(folder, "case.actions"), "w", encoding="utf-8") as f:
            f.write(text)
        if location is not None:
            with open(os.path.join(folder, "site.ini"), "wb") as f:
                f.write(location)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_STATE_HOME=os.path.join(folder, "state"))
        try:
            done = subprocess.run([program, "case.actions"], cwd=folder, env=env, timeout=limit,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        except subprocess.TimeoutExpired:
            return index, f"no end within {limit} s", text
        if done.returncode not in (0, 2, 3, 4):
            return index, f"exit {done.returncode}: {done.stderr.decode(errors='replace')[-300:]}", text
        if b"internal error" in done.stderr:
            return index, "internal error: " + done.stderr.decode(errors="replace")[-300:], text
        outcome = done.returncode
        out = os.path.join(folder, "out.txt")
        if os.path.exists(out):
            with open(out, "rb") as f:
                data = f.read()
            if not data.endswith(b"\x1a"):
                return index, "output file without its byte 26", text
    return index, outcome, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--cases", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--limit", type=float, default=20.0, help="seconds a case may take")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    failures = []
    outcomes = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_case, args.program, i, args.seed, args.limit) for i in range(args.cases)]
        for future in concurrent.futures.as_completed(futures):
            index, problem, text = future.result()
            if isinstance(problem, str):
                failures.append((index, problem, text))
            else:
                outcomes[problem] = outcomes.get(problem, 0) + 1
    for index, problem, text in sorted(failures)[:20]:
        print(f"case {index}: {problem}\n{text}", file=sys.stderr)
    print("exit codes: " + ", ".join(f"{code}: {count}" for code, count in sorted(outcomes.items())))
    print(f"{args.cases - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
