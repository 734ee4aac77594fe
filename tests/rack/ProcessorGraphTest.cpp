/*
 * Checks that a freshly constructed ProcessorGraph reports its name as "Audio Graph".
 */
#include "GraphTestProcessors.h"
#include "rack/AudioGraphIOProcessor.h"

#include <gtest/gtest.h>

using Tessavon::ProcessorGraph;

TEST (ProcessorGraph, Builds)
{
    ProcessorGraph graph;
    EXPECT_EQ (graph.getName(), "Audio Graph");
}
