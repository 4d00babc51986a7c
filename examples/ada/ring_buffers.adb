package body Ring_Buffers is

   procedure Put (Into : in out Buffer; Item : Element) is
   begin
      if Into.Count = Capacity then
         raise Buffer_Full;
      end if;
      Into.Items ((Into.First + Into.Count - 1) mod Capacity + 1) := Item;
      Into.Count := Into.Count + 1;
   end Put;

   procedure Get (From : in out Buffer; Item : out Element) is
   begin
      if From.Count = 0 then
         raise Buffer_Empty;
      end if;
      Item := From.Items (From.First);
      From.First := From.First mod Capacity + 1;
      From.Count := From.Count - 1;
   end Get;

   function Length (Of_Buffer : Buffer) return Natural is
   begin
      return Of_Buffer.Count;
   end Length;

end Ring_Buffers;
