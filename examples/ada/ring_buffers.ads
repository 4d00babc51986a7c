--  Bounded first-in first-out buffers of any element type.
generic
   type Element is private;
   Capacity : Positive;
package Ring_Buffers is

   type Buffer is limited private;

   Buffer_Empty, Buffer_Full : exception;

   procedure Put (Into : in out Buffer; Item : Element);
   procedure Get (From : in out Buffer; Item : out Element);
   function Length (Of_Buffer : Buffer) return Natural;

private

   type Element_Array is array (1 .. Capacity) of Element;

   type Buffer is record
      Items : Element_Array;
      First : Positive := 1;
      Count : Natural := 0;
   end record;

end Ring_Buffers;
