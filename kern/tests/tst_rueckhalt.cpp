// SPDX-License-Identifier: GPL-3.0-or-later
//
// What waits on a run, through an event loop that notes what is posted to it
// and runs it only when the test turns it.

#include <doctest/doctest.h>

#include "kern/rueckhalt.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

/** The event loop as a queue: a turn runs, in order, what was posted before it began. */
class Schleife : public kern::Ereignisschleife
{
public:
    /** What fehlerZeigen() was given, as its message. */
    std::vector<std::string> fehler;

    void nachreichen(std::function<void()> schritt) override
    {
        m_schritte.push_back({m_naechste++, std::move(schritt)});
    }
    void fehlerZeigen(std::exception_ptr e) noexcept override
    {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &f) {
            fehler.push_back(f.what());
        } catch (...) {
            fehler.push_back("(unbekannt)");
        }
    }

    /**
     * One turn of the loop. A step that turns the loop itself (a pause, a
     * modal dialog) runs the steps after it there, as Qt's nested loops do.
     */
    void drehen()
    {
        const std::uint64_t bis = m_naechste;
        while (!m_schritte.empty() && m_schritte.front().nummer < bis) {
            auto schritt = std::move(m_schritte.front().schritt);
            m_schritte.pop_front();
            schritt();
        }
    }
    std::size_t wartend() const { return m_schritte.size(); }

private:
    struct Schritt
    {
        std::uint64_t nummer;
        std::function<void()> schritt;
    };
    std::deque<Schritt> m_schritte;
    std::uint64_t m_naechste = 0;
};

/** What a handler belongs to, which the test can let go. */
class Objekt
{
public:
    std::unique_ptr<kern::Ziel> ziel() const { return std::make_unique<Zeiger>(m_da); }
    void weg() { *m_da = false; }

private:
    struct Zeiger : kern::Ziel
    {
        explicit Zeiger(std::shared_ptr<const bool> da) : da(std::move(da)) {}
        bool lebt() const override { return *da; }
        std::shared_ptr<const bool> da;
    };
    std::shared_ptr<bool> m_da = std::make_shared<bool>(true);
};

using Reihe = std::vector<std::string>;

/** A handler that notes @p name in @p reihe. */
std::function<void()> notiert(Reihe &reihe, std::string name)
{
    return [&reihe, name = std::move(name)] { reihe.push_back(name); };
}

} // namespace

TEST_CASE("what is held during a run runs after it, from the event loop, in order")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    Objekt verschwindet, bleibt;
    CHECK_FALSE(rueckhalt.imLauf());
    {
        const kern::Rueckhalt::Lauf lauf(rueckhalt);
        CHECK(rueckhalt.imLauf());
        rueckhalt.nachDemLauf(nullptr, notiert(reihe, "erstes"));
        // A pause turns the loop: nothing held runs while the run lasts.
        schleife.drehen();
        rueckhalt.nachDemLauf(verschwindet.ziel(), notiert(reihe, "ohne Ziel"));
        rueckhalt.nachDemLauf(bleibt.ziel(), notiert(reihe, "zweites"));
        schleife.drehen();
        CHECK(reihe.empty());
        CHECK(schleife.wartend() == 0);
    }
    CHECK_FALSE(rueckhalt.imLauf());
    // The run's end runs nothing itself: each held handler is posted as a
    // step of its own; one whose target goes before its turn is dropped then.
    CHECK(reihe.empty());
    CHECK(schleife.wartend() == 3);
    verschwindet.weg();
    schleife.drehen();
    CHECK(reihe == Reihe{"erstes", "zweites"});
    // After the run nothing waits.
    rueckhalt.nachDemLauf(bleibt.ziel(), notiert(reihe, "sofort"));
    CHECK(reihe.back() == "sofort");
    CHECK(schleife.wartend() == 0);
}

TEST_CASE("a handler whose target is gone by the run's end is not posted")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    Objekt weg, da;
    {
        const kern::Rueckhalt::Lauf lauf(rueckhalt);
        rueckhalt.nachDemLauf(weg.ziel(), notiert(reihe, "weg"));
        rueckhalt.nachDemLauf(da.ziel(), notiert(reihe, "da"));
        weg.weg();
    }
    CHECK(schleife.wartend() == 1);
    schleife.drehen();
    CHECK(reihe == Reihe{"da"});
}

TEST_CASE("outside a run a handler runs at once, its target not asked")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    Objekt weg;
    weg.weg();
    rueckhalt.nachDemLauf(weg.ziel(), notiert(reihe, "jetzt"));
    CHECK(reihe == Reihe{"jetzt"});
    CHECK(schleife.wartend() == 0);
}

TEST_CASE("what is held waits for the end of a run that begins before its turn")
{
    // A run that begins before the event loop has turned after the last one
    // (a click handled in the same turn) gets nothing of the last one's: its
    // held handlers are held again at their turn, behind what the new run
    // held before that turn.
    struct Fall
    {
        const char *name;
        bool vorDerRunde; ///< the second run holds its handler before the loop turns in it
        Reihe erwartet;
    };
    const Fall faelle[] = {
        {"held in the second run after a turn", false, {"vom ersten", "vom zweiten"}},
        {"held in the second run before any turn", true, {"vom zweiten", "vom ersten"}},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        Schleife schleife;
        kern::Rueckhalt rueckhalt(schleife);
        Reihe reihe;
        {
            const kern::Rueckhalt::Lauf erster(rueckhalt);
            rueckhalt.nachDemLauf(nullptr, notiert(reihe, "vom ersten"));
        }
        {
            const kern::Rueckhalt::Lauf zweiter(rueckhalt);
            if (fall.vorDerRunde)
                rueckhalt.nachDemLauf(nullptr, notiert(reihe, "vom zweiten"));
            schleife.drehen();
            CHECK(reihe.empty());
            CHECK(schleife.wartend() == 0);
            if (!fall.vorDerRunde)
                rueckhalt.nachDemLauf(nullptr, notiert(reihe, "vom zweiten"));
            schleife.drehen();
            CHECK(reihe.empty());
        }
        CHECK(reihe.empty());
        schleife.drehen();
        CHECK(reihe == fall.erwartet);
    }
}

TEST_CASE("a handler held again drops out when its target goes meanwhile")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    Objekt ziel;
    {
        const kern::Rueckhalt::Lauf erster(rueckhalt);
        rueckhalt.nachDemLauf(ziel.ziel(), notiert(reihe, "vom ersten"));
    }
    {
        const kern::Rueckhalt::Lauf zweiter(rueckhalt);
        schleife.drehen(); // held again
        ziel.weg();
    }
    CHECK(schleife.wartend() == 0);
    schleife.drehen();
    CHECK(reihe.empty());
}

TEST_CASE("nested runs: only the outermost end hands over")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    {
        const kern::Rueckhalt::Lauf aussen(rueckhalt);
        rueckhalt.nachDemLauf(nullptr, notiert(reihe, "aussen"));
        {
            const kern::Rueckhalt::Lauf innen(rueckhalt);
            rueckhalt.nachDemLauf(nullptr, notiert(reihe, "innen"));
        }
        CHECK(rueckhalt.imLauf());
        CHECK(schleife.wartend() == 0);
        rueckhalt.nachDemLauf(nullptr, notiert(reihe, "danach"));
        schleife.drehen();
        CHECK(reihe.empty());
    }
    CHECK_FALSE(rueckhalt.imLauf());
    schleife.drehen();
    CHECK(reihe == Reihe{"aussen", "innen", "danach"});
}

TEST_CASE("a held handler that starts a run of its own")
{
    // The held click on Start starts the next run from the loop: what it
    // holds comes after that run; what was held before it and turns up
    // inside that run (its pauses turn the loop) is held again.
    struct Fall
    {
        const char *name;
        bool pausiert; ///< the handler's run turns the loop
        Reihe erwartet;
    };
    const Fall faelle[] = {
        {"without a turn of the loop", false, {"Start", "zweites", "im Lauf des Starts"}},
        {"turning the loop in a pause", true, {"Start", "im Lauf des Starts", "zweites"}},
    };
    for (const Fall &fall : faelle) {
        CAPTURE(fall.name);
        Schleife schleife;
        kern::Rueckhalt rueckhalt(schleife);
        Reihe reihe;
        {
            const kern::Rueckhalt::Lauf lauf(rueckhalt);
            rueckhalt.nachDemLauf(nullptr, [&] {
                reihe.push_back("Start");
                const kern::Rueckhalt::Lauf eigener(rueckhalt);
                rueckhalt.nachDemLauf(nullptr, notiert(reihe, "im Lauf des Starts"));
                if (fall.pausiert)
                    schleife.drehen();
            });
            rueckhalt.nachDemLauf(nullptr, notiert(reihe, "zweites"));
        }
        schleife.drehen();
        schleife.drehen();
        CHECK(schleife.wartend() == 0);
        CHECK(reihe == fall.erwartet);
    }
}

TEST_CASE("a held handler that opens a modal dialog finds the next still waiting")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    {
        const kern::Rueckhalt::Lauf lauf(rueckhalt);
        rueckhalt.nachDemLauf(nullptr, [&] {
            reihe.push_back("Dialog auf");
            schleife.drehen(); // the dialog's own loop
            reihe.push_back("Dialog zu");
        });
        rueckhalt.nachDemLauf(nullptr, notiert(reihe, "zweites"));
    }
    schleife.drehen();
    CHECK(reihe == Reihe{"Dialog auf", "zweites", "Dialog zu"});
}

TEST_CASE("a held handler that hands another on outside a run runs it at once")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;
    {
        const kern::Rueckhalt::Lauf lauf(rueckhalt);
        rueckhalt.nachDemLauf(nullptr, [&] {
            reihe.push_back("erstes");
            rueckhalt.nachDemLauf(nullptr, notiert(reihe, "von ihm"));
        });
        rueckhalt.nachDemLauf(nullptr, notiert(reihe, "zweites"));
    }
    schleife.drehen();
    CHECK(reihe == Reihe{"erstes", "von ihm", "zweites"});
    CHECK(schleife.wartend() == 0);
}

TEST_CASE("an error escaping a handler ends that handler only and is shown")
{
    Schleife schleife;
    kern::Rueckhalt rueckhalt(schleife);
    Reihe reihe;

    SUBCASE("at once")
    {
        CHECK_NOTHROW(rueckhalt.nachDemLauf(nullptr, [] { throw std::runtime_error("kaputt"); }));
        CHECK(schleife.fehler == Reihe{"kaputt"});
    }
    SUBCASE("held, the next one still runs")
    {
        {
            const kern::Rueckhalt::Lauf lauf(rueckhalt);
            rueckhalt.nachDemLauf(nullptr, [&] {
                reihe.push_back("erstes");
                throw std::runtime_error("keine Zahl");
            });
            rueckhalt.nachDemLauf(nullptr, [] { throw 42; });
            rueckhalt.nachDemLauf(nullptr, notiert(reihe, "drittes"));
        }
        CHECK(schleife.fehler.empty());
        CHECK_NOTHROW(schleife.drehen());
        CHECK(reihe == Reihe{"erstes", "drittes"});
        CHECK(schleife.fehler == Reihe{"keine Zahl", "(unbekannt)"});
    }
}
