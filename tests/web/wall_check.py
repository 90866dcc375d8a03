#!/usr/bin/env python3
"""The exported wall as a browser and feed readers see it.

Two boards: one that shows the names, with posts of markup, an ampersand, quotes and a network
post; one that hides them (/U). For each, brimutil web exports into a folder; chromium opens
index.html from the disk: the posts are in the page's text as the board shows them, none of the
markup ran, and at 360 CSS pixels the page does not scroll sideways. feedparser reads the Atom
feed without an error and finds the same posts; the JSON Feed has its required fields.
"""
import datetime
import json
import pathlib
import subprocess
import sys
import tempfile

import feedparser
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

BRIMUTIL = sys.argv[1]
YEAR = datetime.date.today().year
BASE = "https://bbs.example.org/wall/"

# (poster, text) oldest first; a post's markup that ran would change the title or set window.hit.
POSTS = [
    ("Ann Smith", "<script>document.title='ran';window.hit=1</script>"),
    ("Bob", "<img src=x onerror=\"document.title='ran';window.hit=2\">"),
    ("Carol", "Tom & Jerry say \"hi\" ]]> <!-- not a comment -->"),
    ("Zed@Far Away BBS", "greetings from the network"),
    ("Dee", "<b>bold?</b> &amp; no"),
]
HEADING = "BRIMQUILL v1.O - AutoMessage Door \u2500\u2500\u2500"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def export(board, switches):
    board.mkdir()
    (board / "www").mkdir()
    config = "TS:The wall & <friends>\r\n" + (f"CL:{switches}\r\n" if switches else "")
    (board / "BRIMQUIL.CFG").write_bytes(config.encode("cp437"))
    lines = "".join(f"{p}~03-0{i + 1}-{YEAR}~{t}\r\n" for i, (p, t) in enumerate(POSTS))
    (board / "BRIMQUIL.DAT").write_bytes(lines.encode("cp437"))
    run = subprocess.run([BRIMUTIL, "web", "www", "--url=" + BASE], cwd=board,
                         capture_output=True, text=True)
    check(run.returncode == 0, f"brimutil web exit {run.returncode}: {run.stderr}")
    return board / "www"


def browser():
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=360,800",
                "--disable-dev-shm-usage"):
        options.add_argument(arg)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def check_page(driver, www, hidden):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 360, "height": 800, "deviceScaleFactor": 1, "mobile": True})
    driver.get((www / "index.html").as_uri())
    title = driver.title
    check(title == "BRIMQUILL AutoMessages: The wall & <friends>", f"title {title!r}")
    check(driver.execute_script("return window.hit === undefined"), "a post's markup ran")
    check(driver.execute_script("return document.scripts.length") == 0, "a script element")
    check(driver.execute_script("return document.images.length") == 0, "an image element")
    width = driver.execute_script("return document.documentElement.scrollWidth")
    check(width <= 360, f"scroll width {width} at 360 px")
    body = driver.find_element("tag name", "body").text
    check(HEADING in body, "the heading with its line characters")
    check("Topic: The wall & <friends>" in body, "the Topic")
    items = [li.text for li in driver.find_elements("css selector", "ol > li")]
    check(len(items) == len(POSTS), f"{len(items)} posts on the page")
    for (poster, text), item in zip(POSTS, items):
        check(text in item, f"post {text!r} in {item!r}")
        shown = f"Posted By: {poster} on March"
        check((shown in item) != hidden, f"poster line {shown!r} in {item!r}")
    check(driver.execute_script("return document.documentElement.lang") == "en", "lang")
    feeds = driver.execute_script(
        "return [...document.querySelectorAll('link[rel=alternate]')].map(l => l.type)")
    check(feeds == ["application/atom+xml", "application/feed+json"], f"feed links {feeds}")


def check_feeds(www, hidden):
    atom = feedparser.parse((www / "atom.xml").read_bytes())
    check(not atom.bozo, f"feedparser: {atom.get('bozo_exception')}")
    newest_first = list(reversed(POSTS))
    check([e.title for e in atom.entries] == [t for _, t in newest_first], "Atom titles")
    check(all(e.id.startswith("urn:uuid:") for e in atom.entries), "Atom ids")
    authors = [e.author for e in atom.entries]
    check(authors == (["Anonymous"] * len(POSTS) if hidden else [p for p, _ in newest_first]),
          f"Atom authors {authors}")
    check(atom.feed.link == BASE, f"Atom link {atom.feed.get('link')}")
    feed = json.loads((www / "feed.json").read_text(encoding="utf-8"))
    check(feed.get("version") == "https://jsonfeed.org/version/1.1", "JSON Feed version")
    check(isinstance(feed.get("title"), str) and feed["title"], "JSON Feed title")
    check(feed.get("feed_url") == BASE + "feed.json", "JSON Feed feed_url")
    items = feed.get("items", [])
    check([i.get("content_text") for i in items] == [t for _, t in newest_first], "JSON texts")
    for item in items:
        check(isinstance(item.get("id"), str) and item["id"], f"JSON item id {item}")
        datetime.datetime.fromisoformat(item["date_published"].replace("Z", "+00:00"))
    check([i["id"] for i in items] == [e.id for e in atom.entries], "the same ids in both feeds")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        boards = [(export(root / "named", ""), False), (export(root / "hidden", "/U"), True)]
        driver = browser()
        try:
            for www, hidden in boards:
                check_page(driver, www, hidden)
                check_feeds(www, hidden)
        finally:
            driver.quit()
    if failures:
        print(f"web test: {len(failures)} checks failed", file=sys.stderr)
        return 1
    print("web test: the page in chromium and both feeds are as the board shows them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
