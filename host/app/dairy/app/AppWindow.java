package dairy.app;

import dairy.engine.NativeGame;
import java.awt.Canvas;
import java.awt.Dimension;
import java.awt.Frame;
import java.awt.Graphics;
import java.awt.Toolkit;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.nio.ByteBuffer;
import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * `dairy-app --window`: the game in a window of Java's own, at real time. The frame buffer is
 * shown as an image, the mouse is a finger, Escape is the back key, iconifying the window is
 * the background. As on a phone, the window's events come on another thread (AWT's) than the
 * game's, so they are queued and handed to the library on the game's thread, between frames
 * (an Android app does the same with queueEvent or a Handler).
 */
final class AppWindow {
    private final int width;
    private final int height;
    private final ConcurrentLinkedQueue<Runnable> events = new ConcurrentLinkedQueue<>();
    private final BufferedImage image;
    private final ByteBuffer pixels;
    private final Canvas canvas = new Canvas() {
        @Override
        public void paint(Graphics g) {
            synchronized (image) {
                g.drawImage(image, 0, 0, null);
            }
        }
    };
    private final Frame frame = new Frame("dairy-app");
    private volatile boolean closed;

    AppWindow(int width, int height) {
        this.width = width;
        this.height = height;
        image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB_PRE);
        pixels = ByteBuffer.allocateDirect(width * height * 4);
        canvas.setPreferredSize(new Dimension(width, height));
        frame.add(canvas);
        frame.setResizable(false);
        frame.pack();
        MouseAdapter mouse = new MouseAdapter() {
            @Override
            public void mousePressed(MouseEvent e) {
                queue(NativeGame.DOWN, e);
            }

            @Override
            public void mouseDragged(MouseEvent e) {
                queue(NativeGame.MOVE, e);
            }

            @Override
            public void mouseReleased(MouseEvent e) {
                queue(NativeGame.UP, e);
            }
        };
        canvas.addMouseListener(mouse);
        canvas.addMouseMotionListener(mouse);
        canvas.addKeyListener(new KeyAdapter() {
            @Override
            public void keyPressed(KeyEvent e) {
                if (e.getKeyCode() == KeyEvent.VK_ESCAPE) {
                    events.add(NativeGame::backKey);
                }
            }
        });
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowIconified(WindowEvent e) {
                events.add(NativeGame::pause);
            }

            @Override
            public void windowDeiconified(WindowEvent e) {
                events.add(NativeGame::resume);
            }

            @Override
            public void windowClosing(WindowEvent e) {
                closed = true;
            }
        });
    }

    private void queue(int phase, MouseEvent e) {
        float x = e.getX();
        float y = e.getY();
        events.add(() -> NativeGame.touch(0, phase, x, y));
    }

    /**
     * Runs the game at real time until the window is closed or `seconds` (when positive) have
     * passed; on the calling thread, the one that created the game. Answers the frames run.
     */
    long run(double seconds) {
        long frames = 0;
        frame.setVisible(true);
        canvas.requestFocus();
        long start = System.nanoTime();
        while (!closed && (seconds <= 0 || System.nanoTime() - start < seconds * 1e9)) {
            for (Runnable event; (event = events.poll()) != null; ) {
                event.run();
            }
            int ran = NativeGame.step(System.nanoTime());
            frames += Math.max(ran, 0);
            if (ran > 0) {
                com.zq.Quillomat.AndroidNDKHelper.deliverPending();
                show();
            }
            try {
                Thread.sleep(4);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                break;
            }
        }
        frame.dispose();
        return frames;
    }


    private void show() {
        if (!NativeGame.draw(pixels)) {
            return;
        }
        int[] row = new int[width];
        synchronized (image) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    int at = (y * width + x) * 4;
                    row[x] = (pixels.get(at + 3) & 0xff) << 24 | (pixels.get(at) & 0xff) << 16
                            | (pixels.get(at + 1) & 0xff) << 8 | (pixels.get(at + 2) & 0xff);
                }
                image.setRGB(0, y, width, 1, row, 0, width);
            }
        }
        // Drawn from the game's thread, as an app posts its frame to the surface (lockCanvas,
        // unlockCanvasAndPost); paint() draws the last one again when the window is exposed.
        Graphics g = canvas.getGraphics();
        if (g != null) {
            synchronized (image) {
                g.drawImage(image, 0, 0, null);
            }
            g.dispose();
            Toolkit.getDefaultToolkit().sync();
        }
    }
}
