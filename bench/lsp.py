#!/usr/bin/env python3
"""How long an editor waits for zarvo-lsp: for each example song, the time
from a change typed into it to the diagnostics of that change, and from a
hover request to its answer. The diagnostics include the pause the server
waits for the typing to stop (60 ms) and a whole compile in a child process.

    python3 bench/lsp.py ZARVO_LSP [--rounds 20]

Prints a Markdown table of medians and the slowest round (see RESULTS.md)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Client:
    def __init__(self, server, directory):
        self.process = subprocess.Popen([server], cwd=directory, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
        self.next_id = 1

    def send(self, message):
        body = json.dumps(message).encode("utf-8")
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def receive(self):
        length = None
        while True:
            line = self.process.stdout.readline()
            if line in (b"\r\n", b""):
                break
            name, _, value = line.decode("ascii").partition(":")
            if name.strip().lower() == "content-length":
                length = int(value)
        return json.loads(self.process.stdout.read(length))

    def request(self, method, params):
        number = self.next_id
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": number, "method": method, "params": params})
        while True:
            message = self.receive()
            if message.get("id") == number:
                return message

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def published(self, uri, version):
        while True:
            message = self.receive()
            params = message.get("params", {})
            if (message.get("method") == "textDocument/publishDiagnostics" and
                    params.get("uri") == uri and params.get("version") == version):
                return params["diagnostics"]

    def close(self):
        self.request("shutdown", None)
        self.notify("exit", None)
        self.process.wait(timeout=10)


def measure(server, song, rounds):
    with tempfile.TemporaryDirectory() as directory:
        for name in os.listdir(os.path.join(ROOT, "examples")):
            shutil.copy(os.path.join(ROOT, "examples", name), directory)
        path = os.path.join(directory, song)
        uri = "file://" + path
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # The mistake: a tempo of 9999 put in front of the last statement's
        # end, a number out of range.
        end = text.rstrip().rfind(";")
        line = text[:end].count("\n")
        character = end - (text.rfind("\n", 0, end) + 1)
        client = Client(server, directory)
        client.request("initialize", {"capabilities": {
            "general": {"positionEncodings": ["utf-8"]}}})
        client.notify("initialized", {})
        client.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "mml", "version": 1, "text": text}})
        client.published(uri, 1)
        typed, hovered = [], []
        version = 1
        for _ in range(rounds):
            version += 1
            start = time.perf_counter()
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": version},
                "contentChanges": [{"range": {"start": {"line": line, "character": character},
                                              "end": {"line": line, "character": character}},
                                    "text": " T9999"}]})
            diagnostics = client.published(uri, version)
            typed.append(time.perf_counter() - start)
            assert any(d["code"] == "E020" for d in diagnostics), diagnostics
            # Take the mistake out again for the next round.
            version += 1
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": version},
                "contentChanges": [{"range": {"start": {"line": line, "character": character},
                                              "end": {"line": line,
                                                      "character": character + 6}},
                                    "text": ""}]})
            client.published(uri, version)
            start = time.perf_counter()
            client.request("textDocument/hover", {"textDocument": {"uri": uri},
                                                  "position": {"line": line, "character": 2}})
            hovered.append(time.perf_counter() - start)
        client.close()
        return len(text), typed, hovered


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--rounds", type=int, default=20)
    options = parser.parse_args()
    options.server = os.path.abspath(options.server)
    songs = sorted(n for n in os.listdir(os.path.join(ROOT, "examples"))
                   if n.endswith(".mml") and not n.startswith("tev") and "drums" not in n)
    print("| song | bytes | change to diagnostics, median | slowest | hover, median | slowest |")
    print("|---|---|---|---|---|---|")
    for song in songs:
        size, typed, hovered = measure(options.server, song, options.rounds)
        print("| %s | %d | %.0f ms | %.0f ms | %.2f ms | %.2f ms |" % (
            song, size, 1000 * statistics.median(typed), 1000 * max(typed),
            1000 * statistics.median(hovered), 1000 * max(hovered)))


if __name__ == "__main__":
    main()
