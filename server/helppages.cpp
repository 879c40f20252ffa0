/*
 * Serves one fixed HTML help page, held in memory as a raw string literal, at the help path and at
 * the site root. addHelpPages registers a single handler for both GET routes on the server it is
 * given. That handler ignores the request and puts the whole page into the reply as UTF-8 HTML, so
 * every visitor to either path gets the same bytes.
 */
#include "helppages.h"

#include <httplib.h>

namespace talvern::club {

namespace {

// A raw string literal, so the page's quotes, backslashes and newlines need no escaping. The text
// must never contain the closing delimiter )html" or the literal ends early.
const char kHelpHtml[] = R"html(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Talvern: help</title>
<style>
body { font-family: "DejaVu Sans", Arial, sans-serif; max-width: 46em; margin: 2em auto;
       padding: 0 1em; line-height: 1.5; color: #222; background: #f6f3ea; }
h1 { color: #7a1f1f; } h2 { color: #1f3f7a; border-bottom: 2px solid #c9b98f; }
code { background: #ece4cf; padding: 0 .3em; }
</style></head><body>
<h1>Talvern</h1>
<p>A board game for two sides on an 8&times;8 board. This page tells you how to play,
the rules, and how to play another person over the network.</p>

<h2>How to play</h2>
<p>Choose <b>Single game with PC</b> to play the computer, or <b>Tournament with PC</b>
to play cycles of ten games as a named local player and collect a score and a place in
the local Top 10. Your pieces are in the lower right corner. Drag a piece with the mouse
and drop it on its new cell; after a chain of jumps press the right mouse button to end
your turn. <b>Setup</b> chooses the level of the computer, who moves first, whether
diagonal moves are allowed, the board, the pieces, the colours and the language.</p>

<h2>The rules</h2>
<ul>
<li>Each side has nine pieces packed into a 3&times;3 block in its own corner.</li>
<li>The side that first fills the opposite corner block with all nine of its pieces wins.</li>
<li>In a turn you move one piece: either one step to an adjacent empty cell, or a chain
of jumps, each over one adjacent piece (yours or the other side's) to the empty cell
just beyond it. A chain may go on as long as there is a jump, and never lands on a cell
the piece has already left in that chain.</li>
<li>Steps and jumps along rows and columns are always allowed; diagonal ones only when
the <b>Diagonal</b> option is on.</li>
<li>Pieces are never captured. You may offer or accept a draw, or surrender.</li>
</ul>

<h2>Playing over the network</h2>
<p>One player <b>creates</b> the game and waits; the other <b>joins</b> it by typing the
first player's address and port. On one local network, use the address that the game
shows for the creating computer (for example <code>192.168.1.20</code>) and any free port
above 1024 (for example <code>5000</code>); both players use the same port. Allow the
game through the firewall of the creating computer.</p>

<h2 id="ports">Router port forwarding</h2>
<p>Over the internet the creating player's router must pass the chosen port on to the
creating computer:</p>
<ol>
<li>Open the router's settings page in the browser (often <code>192.168.0.1</code> or
<code>192.168.1.1</code>) and find <i>Port forwarding</i> (also called <i>Virtual
server</i> or <i>NAT</i>).</li>
<li>Add a rule for <b>TCP</b>, external port = internal port = the chosen port, to the
local address of the creating computer. Give that computer a fixed local address so the
rule keeps working.</li>
<li>Tell the joining player your <b>external</b> address (the game can show it) and the
port.</li>
</ol>
<p>If your provider gives you no public address of your own (carrier-grade NAT),
forwarding cannot work: let the other player create the game instead.</p>

<h2>The club</h2>
<p>With a club account you play rated games, appear in the top ten, chat and take part
in the world online tournament. The game finds the club by itself; a club run elsewhere
is chosen with <code>talvern --club http://host:port/</code>.</p>
</body></html>
)html";

} // namespace

void addHelpPages(httplib::Server& server) {
    // It captures nothing and reads nothing from the request, so a query string or any header has
    // no effect on the reply.
    const auto help = [](const httplib::Request&, httplib::Response& res) {
        // sizeof counts the NUL that ends the array, so one is taken off. An array of N+1 bytes
        // gives a body of exactly N bytes, and the explicit length spares a strlen on every
        // request.
        res.set_content(kHelpHtml, sizeof kHelpHtml - 1, "text/html; charset=utf-8");
    };
    // kHelpPage comes from helppages.h as "/help", which is the help page's own address.
    server.Get(kHelpPage, help);
    // The same handler on "/" makes the help page the club's home page. The library matches a
    // route's pattern against the whole path, so this covers only the bare root, not every path
    // under it.
    server.Get("/", help);
}

} // namespace talvern::club
