package dairy.app;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The plain input that `dairy window --record` and `dairy play --record` write: waits, points in
 * design coordinates, the back key, background and foreground. Node names and scene waits are
 * the desktop host's and are refused here, naming the line.
 */
final class InputScript {
    enum Kind { WAIT, PRESS, MOVE, RELEASE, TAP, DRAG, KEY_BACK, BACKGROUND, FOREGROUND }

    static final class Command {
        Kind kind;
        int line;
        long frames; // WAIT
        float x, y; // PRESS, MOVE, TAP, DRAG: the point
        float toX, toY; // DRAG: where to
        int moves; // MOVE, DRAG
    }

    final List<Command> commands = new ArrayList<>();

    static InputScript read(Path file) throws IOException {
        InputScript script = new InputScript();
        List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        for (int i = 0; i < lines.size(); ++i) {
            String text = lines.get(i).strip();
            if (text.isEmpty() || text.startsWith("#")) {
                continue;
            }
            try {
                script.commands.add(parse(text.split("\\s+"), i + 1));
            } catch (IllegalArgumentException e) {
                throw new IOException(file + ":" + (i + 1) + ": " + e.getMessage());
            }
        }
        return script;
    }

    private static Command parse(String[] words, int line) {
        Command c = new Command();
        c.line = line;
        switch (words[0]) {
            case "wait" -> {
                expect(words, 2);
                c.kind = Kind.WAIT;
                c.frames = frames(Double.parseDouble(words[1]));
            }
            case "press", "tap" -> {
                c.kind = words[0].equals("press") ? Kind.PRESS : Kind.TAP;
                if (words.length == 3) { // tap X Y
                    point(c, words[1] + "," + words[2], false);
                } else {
                    expect(words, 2);
                    point(c, words[1], false);
                }
            }
            case "move" -> {
                expect(words, 3);
                c.kind = Kind.MOVE;
                point(c, words[1], false);
                c.moves = moves(words[2]);
            }
            case "drag" -> {
                expect(words, 4);
                c.kind = Kind.DRAG;
                point(c, words[1], false);
                point(c, words[2], true);
                c.moves = moves(words[3]);
            }
            case "release" -> {
                expect(words, 1);
                c.kind = Kind.RELEASE;
            }
            case "key" -> {
                expect(words, 2);
                if (!words[1].equals("back")) {
                    throw new IllegalArgumentException(
                            "key " + words[1] + ": an app hands the game the back key only");
                }
                c.kind = Kind.KEY_BACK;
            }
            case "background" -> {
                expect(words, 1);
                c.kind = Kind.BACKGROUND;
            }
            case "foreground" -> {
                expect(words, 1);
                c.kind = Kind.FOREGROUND;
            }
            default -> throw new IllegalArgumentException(
                    "'" + words[0] + "' is not plain input (wait, press, move, release, tap, drag,"
                            + " key back, background, foreground)");
        }
        return c;
    }

    private static void expect(String[] words, int count) {
        if (words.length != count) {
            throw new IllegalArgumentException(
                    words[0] + " takes " + (count - 1) + " argument(s), got " + (words.length - 1));
        }
    }

    // As the host counts a wait: the nearest whole number of 1/30 s frames, halves up.
    static long frames(double seconds) {
        if (!(seconds >= 0) || seconds > 86400) {
            throw new IllegalArgumentException("bad time " + seconds);
        }
        double exact = seconds / (1.0 / 30);
        long whole = (long) Math.floor(exact);
        return exact - whole >= 0.5 ? whole + 1 : whole;
    }

    private static int moves(String text) {
        int n = Integer.parseInt(text);
        if (n < 1 || n > 10000) {
            throw new IllegalArgumentException("bad number of moves " + text);
        }
        return n;
    }

    private static void point(Command c, String text, boolean to) {
        int comma = text.indexOf(',');
        if (comma < 0) {
            throw new IllegalArgumentException(
                    "'" + text + "' is not X,Y in design points (node names are the host's)");
        }
        float x = (float) Double.parseDouble(text.substring(0, comma));
        float y = (float) Double.parseDouble(text.substring(comma + 1));
        if (to) {
            c.toX = x;
            c.toY = y;
        } else {
            c.x = x;
            c.y = y;
        }
    }
}
