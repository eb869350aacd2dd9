package dairy.app;

import com.zq.Quillomat.AndroidNDKHelper;
import dairy.engine.NativeGame;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/**
 * The reference app: drives the game library only through {@link NativeGame}, as an Android
 * activity and its view would, headless on the desktop. Each call below is the one an activity
 * callback makes (docs/android.md maps them): create once the surface exists, then per frame
 * step, the bridge's answers and (when a picture is wanted) draw; touches, the back key, pause
 * and resume in between; destroy at the end.
 *
 * <p>Its frame clock is virtual: frame k comes at k/30 s, so a script's run is the same on every
 * machine and gives the desktop host's trace.
 */
public final class DairyApp {
    private static final long NANOS = 1_000_000_000L;

    private String library;
    private String assets = "";
    private String data;
    private String trace;
    private String scriptFile;
    private double shotAt = -1;
    private String shotOut;
    private boolean window;
    private double windowSeconds;
    private int width = 960;
    private int height = 640;

    private long frameIndex; // frames of the app's clock so far
    private double gameTime; // the game's clock: the frames it ran, 1/30 s each
    private boolean shotTaken;
    private float designWidth;
    private float designHeight;
    private float fingerX; // the finger's last point, in design points
    private float fingerY;
    private ByteBuffer pixels;

    public static void main(String[] args) {
        System.exit(new DairyApp().run(args));
    }

    private int run(String[] args) {
        try {
            parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("dairy-app: " + e.getMessage());
            return 2;
        }
        InputScript script = new InputScript();
        if (scriptFile != null) {
            try {
                script = InputScript.read(Path.of(scriptFile));
            } catch (IOException e) {
                System.err.println("dairy-app: " + e.getMessage());
                return 2;
            }
        }
        if (data == null) {
            try {
                data = Files.createTempDirectory("dairy-app-").toString();
            } catch (IOException e) {
                System.err.println("dairy-app: no temporary data folder: " + e.getMessage());
                return 1;
            }
        }
        SoundRecorder sound = new SoundRecorder();
        NativeGame.setSoundOutput(sound);
        NativeGame.setProcessEndListener(status -> {
            System.out.println("dairy-app: the game ended the process (status " + status + ")");
            System.out.flush();
        });
        try {
            NativeGame.load(library, trace);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("dairy-app: cannot load the game library " + library + ": "
                    + e.getMessage());
            return 1;
        }
        String assetFolder = assets;
        if (assets.endsWith(".zip") || new File(assets).isFile()) {
            try {
                NativeGame.setAssetProvider(new ZipAssets(assets));
            } catch (IOException e) {
                System.err.println("dairy-app: --assets " + assets + ": " + e.getMessage());
                return 2;
            }
            assetFolder = "";
        }
        // Activity.onCreate, then the surface's creation.
        if (!NativeGame.create(data, assetFolder, width, height, 1.0f)) {
            return 1;
        }
        float[] design = NativeGame.designSize();
        designWidth = design[0];
        designHeight = design[1];
        if (window) {
            long ran = new AppWindow(width, height).run(windowSeconds);
            frameIndex = ran;
            gameTime = ran / 30.0;
        } else {
            for (InputScript.Command command : script.commands) {
                play(command);
            }
            if (scriptFile == null) {
                frames(10 * 30);
            }
        }
        if (shotOut != null && !shotTaken) {
            shot();
        }
        NativeGame.destroy();
        System.out.println("dairy-app: played " + frameIndex + " frames, game time "
                + String.format("%.1f", gameTime) + " s, " + sound.summary());
        return 0;
    }

    private void parse(String[] args) {
        for (int i = 0; i < args.length; ++i) {
            String option = args[i];
            if (option.equals("--help")) {
                System.out.println("usage: dairy-app [--script FILE] [--trace FILE] [--data DIR]"
                        + " [--assets DIR] [--size WxH] [--shot-at SECONDS --out FILE.png]"
                        + " [--window [--seconds S]] [--library FILE]");
                System.exit(0);
            }
            if (option.equals("--window")) {
                window = true;
                continue;
            }
            if (i + 1 >= args.length) {
                throw new IllegalArgumentException(option + " needs a value");
            }
            String value = args[++i];
            switch (option) {
                case "--library" -> library = value;
                case "--assets" -> assets = value;
                case "--data" -> data = value;
                case "--trace" -> trace = value;
                case "--script" -> scriptFile = value;
                case "--out" -> shotOut = value;
                case "--shot-at" -> shotAt = Double.parseDouble(value);
                case "--seconds" -> windowSeconds = Double.parseDouble(value);
                case "--size" -> {
                    String[] sides = value.split("x");
                    if (sides.length != 2) {
                        throw new IllegalArgumentException("--size " + value + ": expected WxH");
                    }
                    width = Integer.parseInt(sides[0]);
                    height = Integer.parseInt(sides[1]);
                }
                default -> throw new IllegalArgumentException("unknown option " + option);
            }
        }
        if (library == null) {
            throw new IllegalArgumentException("--library FILE (the game library) is needed");
        }
        if (shotAt >= 0 && shotOut == null) {
            throw new IllegalArgumentException("--shot-at needs --out FILE.png");
        }
        if (window && (scriptFile != null || shotOut != null)) {
            throw new IllegalArgumentException("--window plays by hand: no --script, --out");
        }
    }

    // One frame of the app's clock: the game's step, then the bridge's queued answers, as the
    // app's Java side delivers them once a frame.
    private void frame() {
        ++frameIndex;
        int ran = NativeGame.step(frameIndex * NANOS / 30);
        gameTime += ran > 0 ? ran * (1.0 / 30) : 0;
        AndroidNDKHelper.deliverPending();
        if (shotOut != null && !shotTaken && shotAt >= 0 && gameTime >= shotAt - 1.0 / 60) {
            shot();
        }
    }

    private void frames(long count) {
        for (long i = 0; i < count; ++i) {
            frame();
        }
    }

    private void touch(int phase, float x, float y) {
        fingerX = x;
        fingerY = y;
        float scaleX = width / designWidth;
        float scaleY = height / designHeight;
        NativeGame.touch(0, phase, x * scaleX, height - y * scaleY);
    }

    private void moveTo(float toX, float toY, int moves) {
        float fromX = fingerX;
        float fromY = fingerY;
        for (int i = 1; i <= moves; ++i) {
            frame();
            float share = (float) i / (float) moves;
            float x = i == moves ? toX : fromX + (toX - fromX) * share;
            float y = i == moves ? toY : fromY + (toY - fromY) * share;
            touch(NativeGame.MOVE, x, y);
        }
    }

    private void play(InputScript.Command c) {
        switch (c.kind) {
            case WAIT -> frames(c.frames);
            case PRESS -> touch(NativeGame.DOWN, c.x, c.y);
            case MOVE -> moveTo(c.x, c.y, c.moves);
            case RELEASE -> touch(NativeGame.UP, fingerX, fingerY);
            case TAP -> {
                touch(NativeGame.DOWN, c.x, c.y);
                frame();
                touch(NativeGame.UP, fingerX, fingerY);
            }
            case DRAG -> {
                touch(NativeGame.DOWN, c.x, c.y);
                moveTo(c.toX, c.toY, c.moves);
                touch(NativeGame.UP, fingerX, fingerY);
            }
            case KEY_BACK -> NativeGame.backKey();
            case BACKGROUND -> NativeGame.pause();
            case FOREGROUND -> NativeGame.resume();
        }
    }

    // The frame as a Bitmap would get it, written out with javax.imageio.
    private void shot() {
        shotTaken = true;
        int bytes = width * height * 4;
        if (pixels == null || pixels.capacity() < bytes) {
            pixels = ByteBuffer.allocateDirect(bytes);
        }
        if (!NativeGame.draw(pixels)) {
            return;
        }
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        int[] row = new int[width];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int at = (y * width + x) * 4;
                int r = pixels.get(at) & 0xff;
                int g = pixels.get(at + 1) & 0xff;
                int b = pixels.get(at + 2) & 0xff;
                int a = pixels.get(at + 3) & 0xff;
                // Premultiplied to straight, as the PNG holds it.
                if (a != 0 && a != 255) {
                    r = Math.min(255, (r * 255 + a / 2) / a);
                    g = Math.min(255, (g * 255 + a / 2) / a);
                    b = Math.min(255, (b * 255 + a / 2) / a);
                }
                row[x] = a << 24 | r << 16 | g << 8 | b;
            }
            image.setRGB(0, y, width, 1, row, 0, width);
        }
        try {
            if (!ImageIO.write(image, "png", new File(shotOut))) {
                System.err.println("dairy-app: no PNG writer for " + shotOut);
            }
        } catch (IOException e) {
            System.err.println("dairy-app: cannot write " + shotOut + ": " + e.getMessage());
        }
    }
}
